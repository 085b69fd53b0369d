#pragma once
// Message templates with numbered placeholders "<$1>", "<$2>", ... filled in order.

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace VURov {

// Fills the template: for each value in order, with n its position from 1, every "<$n>" of the text
// produced so far is replaced by the value. Placeholders without a value stay; "<$0>", signs, blanks
// and leading zeros are never placeholders. Raises nothing.
QString LocalizedMessage(const QString& messageTemplate, const QStringList& values = {});

template <typename... Values>
QString LocalizedMessage(const QString& messageTemplate, const QString& first, const Values&... rest) {
  return LocalizedMessage(messageTemplate, QStringList{first, QString(rest)...});
}

}  // namespace VURov
