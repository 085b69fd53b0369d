#pragma once
// A statement prepared once and run with bound values. Indexes are 0-based and follow the order of
// the statement's placeholders. A bind-type code (the server class's own numbering) decides the
// storage class a value is converted to; without one a value is bound as it is.

#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/core/Variant.h"
#include "framework/db/RowSet.h"

namespace fw {

class PreparedStatement;
using PreparedStatementPtr = std::shared_ptr<PreparedStatement>;

class PreparedStatement {
 public:
  virtual ~PreparedStatement() = default;

  virtual void BindType(int index, int typeCode) = 0;
  virtual void Bind(int index, const Variant& value) = 0;
  void Bind(int index, const Variant& value, int typeCode) {
    BindType(index, typeCode);
    Bind(index, value);
  }
  // The number of placeholders in the statement.
  virtual int ParameterCount() const = 0;

  // Runs the statement. Values given here are bound in order from index 0 first, with the
  // bind types already set; with none, the values bound before are used. Every placeholder must
  // have a value.
  template <typename... Values>
  requires(std::is_constructible_v<Variant, const Values&>&&...) RowSetPtr SelectSQL(const Values&... values) {
    return SelectSQL(std::vector<Variant>{Variant(values)...});
  }
  RowSetPtr SelectSQL(const std::vector<Variant>& values) { return DoSelectSQL(values); }

  template <typename... Values>
  requires(std::is_constructible_v<Variant, const Values&>&&...) void ExecuteSQL(const Values&... values) {
    ExecuteSQL(std::vector<Variant>{Variant(values)...});
  }
  void ExecuteSQL(const std::vector<Variant>& values) { DoExecuteSQL(values); }

 protected:
  virtual RowSetPtr DoSelectSQL(const std::vector<Variant>& values) = 0;
  virtual void DoExecuteSQL(const std::vector<Variant>& values) = 0;
};

// The name the binding kit uses for the statement base class.
using PreparedSQLStatement = PreparedStatement;

}  // namespace fw
