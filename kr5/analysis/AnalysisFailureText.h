#pragma once

#include <QString>

// What the user reads when the analysis of a channel's spectrum failed: the
// channel, why in the user's words (from the engine's exception text, which
// goes to the log instead), and that its figures are not available.
QString AnalysisFailureText(int channel, const char* engineText);
