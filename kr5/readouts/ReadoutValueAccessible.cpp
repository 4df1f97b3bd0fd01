/*
 * Qt's accessibility layer asks valueFactory for an interface to a label, and a property set by
 * MarkReadoutValue decides whether it gets a ValueAccessible or is left to Qt's own handling.
 * ValueAccessible keeps no text: its name, value and text content come from ReadoutValueText,
 * which joins the label's accessible name, its text and the text of the unit label tied to it.
 * Later changes to those labels therefore need no call into this code.
 */
#include "kr5/readouts/ReadoutValueAccessible.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QRect>

namespace {

constexpr char kValueProperty[] = "krReadoutValue";
constexpr char kUnitProperty[] = "krReadoutUnit";

// Static text whose name, value and text all are the composed reading.
class ValueAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
  explicit ValueAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name || kind == QAccessible::Value)
      return reading();
    return QAccessibleWidget::text(kind);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // With two base classes the text part sits at its own address, so the cast must come before
    // the pointer turns into void*.
    if (type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // Read-only text without a cursor or a selection.
  void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    // Offsets count in the composed reading: 5 to 11 of "SNR: 69.098 dBFS" gives "69.098".
    return reading().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(reading().size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

private:
  QString reading() const { return ReadoutValueText(static_cast<const QLabel*>(widget())); }
};

// Returning null passes the object on to Qt's other factories; a label without the property reads
// as false here.
QAccessibleInterface* valueFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("QLabel") || object == nullptr || !object->property(kValueProperty).toBool())
    return nullptr;
  return new ValueAccessible(static_cast<QLabel*>(object));
}

} // namespace

void MarkReadoutValue(QLabel* value) {
  static const bool installed = [] {
    // The static initialiser runs once, so marking many labels installs one factory.
    QAccessible::installFactory(valueFactory);
    return true;
  }();
  (void)installed;
  value->setProperty(kValueProperty, true);
}

void SetReadoutValueUnit(QLabel* value, QLabel* unit) {
  // The QPointer turns null when the unit label is destroyed, and the reading then drops the unit.
  value->setProperty(kUnitProperty, QVariant::fromValue(QPointer<QObject>(unit)));
}

QString ReadoutValueText(const QLabel* value) {
  QString caption = value->accessibleName().trimmed();
  if (caption.endsWith(u':'))
    caption.chop(1);
  // Removes the padding, so " N/A" equals the "N/A" tested below.
  const QString figure = value->text().simplified();
  QString reading = caption + QStringLiteral(": ") + figure;
  const auto* unit = qobject_cast<const QLabel*>(value->property(kUnitProperty).value<QPointer<QObject>>().data());
  // A value that is not available has no unit.
  if (unit != nullptr && !unit->text().isEmpty() && figure != QStringLiteral("N/A"))
    reading += u' ' + unit->text();
  return reading;
}
