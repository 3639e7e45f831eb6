// What screen readers get from the controls: the system's own accessible
// object of the child window, with what the kind's accessible rule
// (window/accessible.h) gives put over it: role, name, description, the
// focusable state, the press as the default action, and for the advanced
// tab its pages as children. The object asks the window at each question,
// so a reader that keeps it hears the control as it is now.
#include <oleacc.h>

#include "accessibility.h"
#include "controls/control.h"
#include "top_window.h"
#include "win32_text.h"
#include "window/accessible.h"

namespace window::win32 {
namespace {

long msaa_role(AccessRole role) {
  switch (role) {
    case AccessRole::kEditableText:
      return ROLE_SYSTEM_TEXT;
    case AccessRole::kGraphic:
      return ROLE_SYSTEM_GRAPHIC;
    case AccessRole::kPushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessRole::kStaticText:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessRole::kLink:
      return ROLE_SYSTEM_LINK;
    case AccessRole::kPageTabList:
      return ROLE_SYSTEM_PAGETABLIST;
    case AccessRole::kPageTab:
      return ROLE_SYSTEM_PAGETAB;
    case AccessRole::kNone:
      break;
  }
  return 0;
}

constexpr wchar_t kPress[] = L"Press";

BSTR copy(const std::wstring& s) {
  return SysAllocString(s.c_str());
}

class KindAccessible final : public IAccessible {
 public:
  KindAccessible(IAccessible* inner, WindowHandle window, int index)
      : inner_(inner), window_(window), index_(index) {}
  ~KindAccessible() { inner_->Release(); }
  KindAccessible(const KindAccessible&) = delete;
  KindAccessible& operator=(const KindAccessible&) = delete;

  // IUnknown. What this object does not answer itself (IOleWindow, and
  // IEnumVARIANT where no pages are added to the children) the system's
  // object answers.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    if (id == __uuidof(IEnumVARIANT) && !pages().empty()) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return inner_->QueryInterface(id, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    return inner_->GetTypeInfoCount(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override {
    return inner_->GetTypeInfo(i, l, t);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT n, LCID l,
                                          DISPID* ids) override {
    return inner_->GetIDsOfNames(id, names, n, l, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID id, LCID l, WORD f, DISPPARAMS* p, VARIANT* r,
                                   EXCEPINFO* e, UINT* a) override {
    return inner_->Invoke(d, id, l, f, p, r, e, a);
  }

  // IAccessible. Children 1 to n are the pages (simple elements); the
  // system object's children follow them.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!name) return E_POINTER;
    if (self(child))
      return answer(facts(), [&](const AccessibleFacts& f) { *name = copy(from_utf8(f.name)); });
    if (auto p = page(child)) return (*name = copy(from_utf8(p->name))) ? S_OK : E_OUTOFMEMORY;
    return inner_->get_accName(system_child(child), name);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!role) return E_POINTER;
    VariantInit(role);
    long r = 0;
    if (self(child)) {
      const std::optional<AccessibleFacts> f = facts();
      if (!f) return E_FAIL;
      r = msaa_role(f->kind.role);
    } else if (page(child)) {
      r = ROLE_SYSTEM_PAGETAB;
    } else {
      return inner_->get_accRole(system_child(child), role);
    }
    role->vt = VT_I4;
    role->lVal = r;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
    if (!text) return E_POINTER;
    if (self(child))
      return answer(facts(), [&](const AccessibleFacts&) {
        const auto s = find_window(window_);
        *text = copy(from_utf8(control_at(*s, static_cast<std::size_t>(index_)).record().name));
      });
    if (page(child)) {
      *text = nullptr;
      return S_FALSE;
    }
    return inner_->get_accDescription(system_child(child), text);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    if (!state) return E_POINTER;
    if (auto p = page(child)) {
      VariantInit(state);
      state->vt = VT_I4;
      state->lVal = (p->selectable ? STATE_SYSTEM_SELECTABLE : STATE_SYSTEM_UNAVAILABLE) |
                    (p->current ? STATE_SYSTEM_SELECTED : 0);
      return S_OK;
    }
    const HRESULT r = inner_->get_accState(system_child(child), state);
    if (!self(child) || FAILED(r) || state->vt != VT_I4) return r;
    // Only the controls of the focus order say they can take the focus.
    if (const std::optional<AccessibleFacts> f = facts()) {
      state->lVal &= ~STATE_SYSTEM_FOCUSABLE;
      if (f->focusable) state->lVal |= STATE_SYSTEM_FOCUSABLE;
      if (f->kind.role == AccessRole::kLink) state->lVal |= STATE_SYSTEM_LINKED;
    }
    return r;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    if (!action) return E_POINTER;
    if (self(child)) {
      const std::optional<AccessibleFacts> f = facts();
      if (f && f->kind.press) return (*action = copy(kPress)) ? S_OK : E_OUTOFMEMORY;
      *action = nullptr;
      return S_FALSE;
    }
    if (page(child)) return (*action = copy(kPress)) ? S_OK : E_OUTOFMEMORY;
    return inner_->get_accDefaultAction(system_child(child), action);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    if (self(child)) {
      const auto s = find_window(window_);
      return s && accessible_press(*s, index_) ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    if (auto p = page(child)) return choose(p->tab);
    return inner_->accDoDefaultAction(system_child(child));
  }
  HRESULT STDMETHODCALLTYPE accSelect(long how, VARIANT child) override {
    if (auto p = page(child))
      return how & (SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS) ? choose(p->tab) : E_INVALIDARG;
    return inner_->accSelect(how, system_child(child));
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override {
    if (!selected) return E_POINTER;
    const std::vector<AccessiblePage> all = pages();
    for (std::size_t k = 0; k < all.size(); ++k)
      if (all[k].current) {
        VariantInit(selected);
        selected->vt = VT_I4;
        selected->lVal = static_cast<long>(k) + 1;
        return S_OK;
      }
    return inner_->get_accSelection(selected);
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* x, long* y, long* w, long* h,
                                        VARIANT child) override {
    if (auto p = page(child)) {
      const auto s = find_window(window_);
      const auto& c =
          static_cast<const Win32Control&>(control_at(*s, static_cast<std::size_t>(index_)));
      RECT r = c.page_tab_rect(p->tab);
      MapWindowPoints(c.hwnd(), HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
      *x = r.left, *y = r.top, *w = r.right - r.left, *h = r.bottom - r.top;
      return S_OK;
    }
    return inner_->accLocation(x, y, w, h, system_child(child));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
    if (!n) return E_POINTER;
    const std::size_t pages_before = pages().size();
    if (pages_before == 0) return inner_->get_accChildCount(n);
    *n = static_cast<long>(pages_before + child_windows().size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** d) override {
    if (!d) return E_POINTER;
    *d = nullptr;
    if (page(child)) return S_FALSE;  // a simple element of this object
    if (pages().empty()) return inner_->get_accChild(child, d);
    // After the pages, the windows of the controls lying in it.
    const VARIANT own = system_child(child);
    const std::vector<HWND> windows = child_windows();
    if (own.vt != VT_I4 || own.lVal < 1 || static_cast<std::size_t>(own.lVal) > windows.size())
      return E_INVALIDARG;
    return AccessibleObjectFromWindow(windows[static_cast<std::size_t>(own.lVal) - 1],
                                      static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                      reinterpret_cast<void**>(d));
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override {
    return inner_->get_accParent(p);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT c, BSTR* v) override {
    return inner_->get_accValue(system_child(c), v);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT c, BSTR* h) override {
    return inner_->get_accHelp(system_child(c), h);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* f, VARIANT c, long* t) override {
    return inner_->get_accHelpTopic(f, system_child(c), t);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT c, BSTR* k) override {
    return inner_->get_accKeyboardShortcut(system_child(c), k);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* f) override { return inner_->get_accFocus(f); }
  HRESULT STDMETHODCALLTYPE accNavigate(long d, VARIANT s, VARIANT* e) override {
    return inner_->accNavigate(d, system_child(s), e);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* c) override {
    return inner_->accHitTest(x, y, c);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  static bool self(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

  std::optional<AccessibleFacts> facts() const {
    const auto s = find_window(window_);
    if (!s || static_cast<std::size_t>(index_) >= controls_of(*s).size()) return std::nullopt;
    return accessible_facts(*s, index_);
  }
  std::vector<AccessiblePage> pages() const {
    const auto s = find_window(window_);
    if (!s || static_cast<std::size_t>(index_) >= controls_of(*s).size()) return {};
    return accessible_pages(*s, index_);
  }
  // The page that child identifier `child` names, if it names one.
  std::optional<AccessiblePage> page(const VARIANT& child) const {
    if (child.vt != VT_I4 || child.lVal < 1) return std::nullopt;
    const std::vector<AccessiblePage> all = pages();
    if (static_cast<std::size_t>(child.lVal) > all.size()) return std::nullopt;
    return all[static_cast<std::size_t>(child.lVal) - 1];
  }
  // A child of the system's object: its identifier without the pages before it.
  VARIANT system_child(VARIANT child) const {
    if (child.vt == VT_I4 && child.lVal > 0) child.lVal -= static_cast<long>(pages().size());
    return child;
  }
  std::vector<HWND> child_windows() const {
    std::vector<HWND> out;
    const auto s = find_window(window_);
    if (!s) return out;
    HWND h =
        static_cast<const Win32Control&>(control_at(*s, static_cast<std::size_t>(index_))).hwnd();
    for (HWND w = GetWindow(h, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
  }
  HRESULT choose(int tab) {
    const auto s = find_window(window_);
    return s && accessible_choose_page(*s, index_, tab) ? S_OK : E_FAIL;
  }
  template <typename Fill>
  static HRESULT answer(const std::optional<AccessibleFacts>& f, Fill fill) {
    if (!f) return E_FAIL;
    fill(*f);
    return S_OK;
  }

  IAccessible* inner_;
  WindowHandle window_;
  int index_;
  LONG refs_ = 1;
};

}  // namespace

std::optional<LRESULT> answer_get_object(const Win32Control& c, WPARAM wp, LPARAM lp) {
  if (static_cast<LONG>(lp) != static_cast<LONG>(OBJID_CLIENT)) return std::nullopt;
  WindowState& s = c.window().state();
  if (accessible_facts(s, c.index()).kind.role == AccessRole::kNone) return std::nullopt;
  IAccessible* inner = nullptr;
  if (FAILED(CreateStdAccessibleObject(c.hwnd(), OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&inner))) ||
      !inner)
    return std::nullopt;
  auto* kind = new KindAccessible(inner, handle_of(s), c.index());
  const LRESULT r = LresultFromObject(__uuidof(IAccessible), wp, kind);
  kind->Release();
  return r;
}

void announce_name(const Win32Control& c) {
  const WindowState& s = c.window().state();
  if (!accessible_facts(s, c.index()).kind.announce) return;
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, c.hwnd(), OBJID_CLIENT, CHILDID_SELF);
  // A tab list's name is its current page: the page chosen is its selection.
  const std::vector<AccessiblePage> pages = accessible_pages(s, c.index());
  for (std::size_t k = 0; k < pages.size(); ++k)
    if (pages[k].current)
      NotifyWinEvent(EVENT_OBJECT_SELECTION, c.hwnd(), OBJID_CLIENT, static_cast<LONG>(k) + 1);
}

}  // namespace window::win32
