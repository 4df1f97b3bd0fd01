/*
 * Builds one UTF-8 message for the platform logger from a Qt text, a string list, an object's
 * properties or another logger's settings. Each method asks Admit first and assembles the text
 * only once the kind has passed, then hands the finished message to Write. Parts are joined by
 * line feeds, the caption coming first.
 */
#include "kr5/core/TMyCodeSiteObject.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

void TMyCodeSiteObject::Send(kr::LogKind kind, const QString& text) {
  if (Admit(kind))
    Write(kind, text.toStdString());
}

void TMyCodeSiteObject::StringList(const QString& caption, const QStringList& lines) {
  if (!Admit(kr::csmStringList))
    return;
  QString text = caption;
  for (const QString& line : lines)
    text += u'\n' + line;
  Write(kr::csmStringList, text.toStdString());
}

void TMyCodeSiteObject::Object(const QString& caption, const QObject* object) {
  if (!Admit(kr::csmObject))
    return;
  QString text = caption;
  // A null object is still logged, as the caption and "nil".
  if (!object) {
    text += QStringLiteral("\nnil");
  } else {
    const QMetaObject* meta = object->metaObject();
    text += u'\n' + QString::fromLatin1(meta->className());
    for (int i = 0; i < meta->propertyCount(); ++i) {
      const QMetaProperty property = meta->property(i);
      // A property whose value QVariant cannot turn into text appears with nothing after the
      // equals sign.
      text += u'\n' + QString::fromLatin1(property.name()) + QStringLiteral(" = ") + property.read(object).toString();
    }
  }
  Write(kr::csmObject, text.toStdString());
}

void TMyCodeSiteObject::Object(const QString& caption, const kr::Logger& logger) {
  if (!Admit(kr::csmObject))
    return;
  // The colour is padded to six hex digits: 255 is written as 0x0000ff.
  const QString text = caption + QStringLiteral("\nCategory = %1\nCategoryColor = 0x%2\nTag = %3")
                                     .arg(QString::fromStdString(logger.Category()))
                                     .arg(logger.CategoryColor(), 6, 16, QLatin1Char('0'))
                                     .arg(logger.Tag());
  Write(kr::csmObject, text.toStdString());
}
