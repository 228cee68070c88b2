/*
 * Keeps all the switches in one map from setting name to value. The public methods are thin: each
 * passes its setting's name to the private get or put, which do the null check, the default and
 * the journal entry.
 */
#include "fake_settings.hpp"

#include "journal.hpp"

namespace corvane::standin {

// Only the first version's IID is listed, so a query for a later settings interface gets
// E_NOINTERFACE.
FakeSettings::FakeSettings() : FakeObject({IID_ICoreWebView2Settings}) {}

// Uses find, so a read never adds an entry: a missing name means nothing was put yet and answers
// TRUE. After put(name, FALSE) the same call answers FALSE.
HRESULT FakeSettings::get(const char* name, BOOL* value) const {
  if (value == nullptr) return E_POINTER;
  auto found = values_.find(name);
  *value = found == values_.end() ? TRUE : found->second;
  return S_OK;
}

// Repeated puts are journaled one by one, while the map keeps the last. The BOOL is stored as
// given: put 5 and get returns 5.
HRESULT FakeSettings::put(const char* name, BOOL value) {
  record("setting", {{"name", name}, {"value", flag(value)}});
  values_[name] = value;
  return S_OK;
}

// A getter and its setter must spell the name alike; with a mismatch the getter would go on
// answering TRUE whatever was put.
HRESULT FakeSettings::get_IsScriptEnabled(BOOL* value) { return get("IsScriptEnabled", value); }
HRESULT FakeSettings::put_IsScriptEnabled(BOOL value) { return put("IsScriptEnabled", value); }

HRESULT FakeSettings::get_IsWebMessageEnabled(BOOL* value) {
  return get("IsWebMessageEnabled", value);
}
HRESULT FakeSettings::put_IsWebMessageEnabled(BOOL value) {
  return put("IsWebMessageEnabled", value);
}

HRESULT FakeSettings::get_AreDefaultScriptDialogsEnabled(BOOL* value) {
  return get("AreDefaultScriptDialogsEnabled", value);
}
HRESULT FakeSettings::put_AreDefaultScriptDialogsEnabled(BOOL value) {
  return put("AreDefaultScriptDialogsEnabled", value);
}

HRESULT FakeSettings::get_IsStatusBarEnabled(BOOL* value) {
  return get("IsStatusBarEnabled", value);
}
HRESULT FakeSettings::put_IsStatusBarEnabled(BOOL value) {
  return put("IsStatusBarEnabled", value);
}

HRESULT FakeSettings::get_AreDevToolsEnabled(BOOL* value) {
  return get("AreDevToolsEnabled", value);
}
HRESULT FakeSettings::put_AreDevToolsEnabled(BOOL value) {
  return put("AreDevToolsEnabled", value);
}

HRESULT FakeSettings::get_AreDefaultContextMenusEnabled(BOOL* value) {
  return get("AreDefaultContextMenusEnabled", value);
}
HRESULT FakeSettings::put_AreDefaultContextMenusEnabled(BOOL value) {
  return put("AreDefaultContextMenusEnabled", value);
}

HRESULT FakeSettings::get_AreHostObjectsAllowed(BOOL* value) {
  return get("AreHostObjectsAllowed", value);
}
HRESULT FakeSettings::put_AreHostObjectsAllowed(BOOL value) {
  return put("AreHostObjectsAllowed", value);
}

HRESULT FakeSettings::get_IsZoomControlEnabled(BOOL* value) {
  return get("IsZoomControlEnabled", value);
}
HRESULT FakeSettings::put_IsZoomControlEnabled(BOOL value) {
  return put("IsZoomControlEnabled", value);
}

HRESULT FakeSettings::get_IsBuiltInErrorPageEnabled(BOOL* value) {
  return get("IsBuiltInErrorPageEnabled", value);
}
HRESULT FakeSettings::put_IsBuiltInErrorPageEnabled(BOOL value) {
  return put("IsBuiltInErrorPageEnabled", value);
}

}  // namespace corvane::standin
