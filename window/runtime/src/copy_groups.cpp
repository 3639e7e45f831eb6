// The copy menu of result labels (runtime.h): the program names the labels
// and composes the "copy all" text; the label kind offers the menu.
#include "registry.h"

namespace window {

void add_copy_group(WindowHandle window, CopyGroup group) {
  auto s = find_window(window);
  if (!s) return;
  for (const std::string& name : group.labels) {
    Control* c = lookup(*s, name);
    if (!c || !c->offers_copy()) continue;
    std::function<std::string()> all;
    if (group.copy_all) all = [window, compose = group.copy_all] { return compose(window); };
    c->offer_copy(std::move(all));
  }
}

std::vector<CopyEntry> copy_menu(const std::string& caption,
                                 const std::function<std::string()>& copy_all) {
  // The texts as they are now, when the user sees them.
  std::vector<CopyEntry> entries;
  if (!caption.empty()) entries.push_back({"复制", caption});
  if (std::string all = copy_all ? copy_all() : std::string(); !all.empty())
    entries.push_back({"复制全部结果", std::move(all)});
  return entries;
}

}  // namespace window
