// What a screen reader is told of each control, whatever the toolkit: each
// kind's role, how its name is formed, its states and its actions. A toolkit
// layer maps the roles onto its accessibility interface and answers from
// these facts; listeners on either system hear the same window.
#pragma once

#include <string>
#include <vector>

#include "window/description.h"

namespace window {

struct WindowState;

enum class AccessRole {
  kNone,  // nothing a reader is shown (a timer)
  kEditableText,
  kGraphic,
  kPushButton,
  kStaticText,
  kLink,  // a label whose left press the program handles
  kPageTabList,
  kPageTab,  // one page of a page tab list, a child of it
};

// Where a control's accessible name comes from.
enum class AccessName {
  kControlName,  // its name in the description
  kCaption,      // its caption; its name while the caption is empty
  kCurrentTab,   // the caption of its current page
};

// The rule of a kind.
struct AccessibleKind {
  AccessRole role = AccessRole::kNone;
  AccessName name = AccessName::kControlName;
  bool press = false;     // offers a press as its default action
  bool announce = false;  // a change of its name is told to listeners
  bool pages = false;     // its pages are children a listener lists and chooses
};
// `link`: a transparent label that the program's handlers make a link.
AccessibleKind accessible_kind(Kind kind, bool link = false);

// What a reader is told of control `index` (a description index) now.
struct AccessibleFacts {
  AccessibleKind kind;
  std::string name;  // UTF-8
  // Only the controls of the focus order say they can take the focus.
  bool focusable = false;
};
AccessibleFacts accessible_facts(const WindowState& s, int index);

// The pages of a control with pages that are shown, in their order: the
// tab's number, its caption (UTF-8), whether a listener may choose it
// (enabled) and whether it is the current one.
struct AccessiblePage {
  int tab = 0;
  std::string name;
  bool selectable = true;
  bool current = false;
};
std::vector<AccessiblePage> accessible_pages(const WindowState& s, int index);

// A reader's press: a button is clicked, a link fires its left press (at
// 0, 0 with no keys held: no pointer is involved); false when the control
// offers no press.
bool accessible_press(WindowState& s, int index);
// A reader chooses tab `tab` of control `index`; false when it cannot be chosen.
bool accessible_choose_page(WindowState& s, int index, int tab);

}  // namespace window
