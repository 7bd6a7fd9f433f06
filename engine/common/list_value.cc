/*
 * Backs CefListValue with a vector of variants holding null, bool, int, double or string. Setters
 * grow the list to fit, and a getter given a wrong type or index yields the type's default.
 */
#include <variant>
#include <vector>

#include "cef_values.h"

namespace {

using Value = std::variant<std::monostate, bool, int, double, CefString>;

class ListValue : public CefListValue {
 public:
  std::size_t GetSize() override { return values_.size(); }
  bool SetSize(std::size_t size) override {
    values_.resize(size);
    return true;
  }
  cef_value_type_t GetType(std::size_t index) override {
    if (index >= values_.size()) return VTYPE_INVALID;
    // Ordered like Value's alternatives, so the variant's index picks the type; a slot made by
    // growing holds monostate and reads as VTYPE_NULL.
    static constexpr cef_value_type_t kTypes[] = {VTYPE_NULL, VTYPE_BOOL, VTYPE_INT,
                                                   VTYPE_DOUBLE, VTYPE_STRING};
    return kTypes[values_[index].index()];
  }

  bool SetNull(std::size_t index) override { return Set(index, std::monostate()); }
  bool SetBool(std::size_t index, bool value) override { return Set(index, value); }
  bool SetInt(std::size_t index, int value) override { return Set(index, value); }
  bool SetDouble(std::size_t index, double value) override { return Set(index, value); }
  bool SetString(std::size_t index, const CefString& value) override { return Set(index, value); }

  bool GetBool(std::size_t index) override { return Get<bool>(index); }
  int GetInt(std::size_t index) override { return Get<int>(index); }
  double GetDouble(std::size_t index) override { return Get<double>(index); }
  CefString GetString(std::size_t index) override { return Get<CefString>(index); }

 private:
  bool Set(std::size_t index, Value value) {
    // Setting index 5 on an empty list resizes it to 6, leaving slots 0 to 4 null, so every setter
    // succeeds.
    if (index >= values_.size()) values_.resize(index + 1);
    values_[index] = std::move(value);
    return true;
  }
  template <class T>
  T Get(std::size_t index) const {
    if (index >= values_.size()) return T();
    const T* value = std::get_if<T>(&values_[index]);
    // An int slot read with GetDouble gives 0.0, not a converted value.
    return value ? *value : T();
  }

  std::vector<Value> values_;
  CEF_IMPLEMENT_REFCOUNTING(ListValue);
};

}  // namespace

CefRefPtr<CefListValue> CefListValue::Create() { return new ListValue(); }
