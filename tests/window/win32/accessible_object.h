// A control's accessible object, as a screen reader asks for it (MSAA), for
// the Win32 window tests and the toolkit suite's Win32 driver.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <string>
#include <vector>

class AccessibleObject {
 public:
  explicit AccessibleObject(HWND h) {
    AccessibleObjectFromWindow(h, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                               reinterpret_cast<void**>(&a_));
  }
  ~AccessibleObject() {
    if (a_) a_->Release();
  }
  AccessibleObject(const AccessibleObject&) = delete;
  AccessibleObject& operator=(const AccessibleObject&) = delete;
  explicit operator bool() const { return a_ != nullptr; }
  IAccessible* operator->() const { return a_; }

  // The VARIANT that names the object itself or one of its children.
  static VARIANT child(long id = CHILDID_SELF) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
  }
  std::wstring name(long id = CHILDID_SELF) const { return text(&IAccessible::get_accName, id); }
  // Empty without one.
  std::wstring default_action(long id = CHILDID_SELF) const {
    return text(&IAccessible::get_accDefaultAction, id);
  }
  long role(long id = CHILDID_SELF) const { return number(&IAccessible::get_accRole, id); }
  long state(long id = CHILDID_SELF) const { return number(&IAccessible::get_accState, id); }
  HRESULT press(long id = CHILDID_SELF) const { return a_->accDoDefaultAction(child(id)); }
  // The child identifiers of its page tabs.
  std::vector<long> page_tabs() const {
    long n = 0;
    a_->get_accChildCount(&n);
    std::vector<long> out;
    for (long id = 1; id <= n; ++id)
      if (role(id) == ROLE_SYSTEM_PAGETAB) out.push_back(id);
    return out;
  }

 private:
  std::wstring text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), long id) const {
    BSTR b = nullptr;
    const HRESULT r = (a_->*get)(child(id), &b);
    std::wstring out(r == S_OK && b ? b : L"");
    SysFreeString(b);
    return out;
  }
  // 0 when it gives no number.
  long number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), long id) const {
    VARIANT v;
    VariantInit(&v);
    (a_->*get)(child(id), &v);
    return v.vt == VT_I4 ? v.lVal : 0;
  }

  IAccessible* a_ = nullptr;
};
