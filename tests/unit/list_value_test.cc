/*
 * Checks the list and message value types from cef_process_message.h. Setting an index past the
 * end grows the list and fills the gap with null entries. Reading the wrong type or an absent
 * index gives an empty value. A process message carries its name and one argument list.
 */
#include <gtest/gtest.h>

#include "cef_process_message.h"

namespace {

TEST(ListValueTest, HoldsEachTypeAndGrowsWithNulls) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  EXPECT_EQ(list->GetSize(), 0u);
  list->SetBool(0, true);
  list->SetInt(1, -7);
  list->SetDouble(2, 1.5);
  // Index 3 is skipped, so the list grows to 5 with a null entry there.
  list->SetString(4, "text");
  ASSERT_EQ(list->GetSize(), 5u);
  EXPECT_EQ(list->GetType(0), VTYPE_BOOL);
  EXPECT_EQ(list->GetType(3), VTYPE_NULL);
  // An index past the end reads as VTYPE_INVALID, not VTYPE_NULL.
  EXPECT_EQ(list->GetType(5), VTYPE_INVALID);
  EXPECT_TRUE(list->GetBool(0));
  EXPECT_EQ(list->GetInt(1), -7);
  EXPECT_EQ(list->GetDouble(2), 1.5);
  EXPECT_EQ(list->GetString(4), CefString("text"));
}

TEST(ListValueTest, WrongTypeOrMissingIndexReadsAsEmpty) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "true");
  // A string is never converted, not even "true".
  EXPECT_FALSE(list->GetBool(0));
  EXPECT_EQ(list->GetInt(0), 0);
  EXPECT_TRUE(list->GetString(9).empty());
  // Shrinking to zero removes every entry.
  list->SetSize(0);
  EXPECT_EQ(list->GetType(0), VTYPE_INVALID);
}

TEST(ProcessMessageTest, CarriesNameAndOneArgumentList) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("ClientRenderer.FocusedNodeChanged");
  EXPECT_EQ(message->GetName().ToString(), "ClientRenderer.FocusedNodeChanged");
  message->GetArgumentList()->SetBool(0, true);
  EXPECT_TRUE(message->GetArgumentList()->GetBool(0));
}

}  // namespace
