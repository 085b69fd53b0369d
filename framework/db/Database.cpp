/*
 * Shared defaults of every database class: a Boolean connect, "?" placeholders and double-quoted
 * identifiers.
 */
#include "framework/db/Database.h"

#include "framework/core/Exceptions.h"
#include "framework/db/DatabaseTypes.h"

namespace fw {

bool Database::TryConnect() {
  try {
    Connect();
    return true;
  } catch (const DatabaseException& e) {
    // Keeps an error that Connect already recorded, and records the exception only when none is
    // set.
    if (!Error()) RecordError(e.ErrorNumber(), e.Message());
    return false;
  }
}

QString Database::Placeholder(int) const { return QStringLiteral("?"); }

QString Database::QuoteIdentifier(const QString& name) const { return fw::QuoteIdentifier(name); }

}  // namespace fw
