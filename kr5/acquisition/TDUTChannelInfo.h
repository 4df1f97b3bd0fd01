#pragma once

// The common base of a DUT's channel records; it carries nothing of its own.
struct TDUTChannelInfo {};
