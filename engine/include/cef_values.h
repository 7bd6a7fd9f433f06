// A list of plain values: the argument list of a process message.
#pragma once

#include "cef_base.h"
#include "cef_string.h"

enum cef_value_type_t {
  VTYPE_INVALID = 0,
  VTYPE_NULL,
  VTYPE_BOOL,
  VTYPE_INT,
  VTYPE_DOUBLE,
  VTYPE_STRING,
};

class CefListValue : public virtual CefBase {
 public:
  static CefRefPtr<CefListValue> Create();

  virtual std::size_t GetSize() = 0;
  // Grows with nulls or truncates.
  virtual bool SetSize(std::size_t size) = 0;
  virtual cef_value_type_t GetType(std::size_t index) = 0;

  // Setting past the end grows the list, filling the gap with nulls.
  virtual bool SetNull(std::size_t index) = 0;
  virtual bool SetBool(std::size_t index, bool value) = 0;
  virtual bool SetInt(std::size_t index, int value) = 0;
  virtual bool SetDouble(std::size_t index, double value) = 0;
  virtual bool SetString(std::size_t index, const CefString& value) = 0;

  // A missing index or another type reads as false, 0, 0.0 or the empty string.
  virtual bool GetBool(std::size_t index) = 0;
  virtual int GetInt(std::size_t index) = 0;
  virtual double GetDouble(std::size_t index) = 0;
  virtual CefString GetString(std::size_t index) = 0;
};
