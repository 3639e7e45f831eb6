#include "window/kinds/core_kinds.h"

#include <array>

#include "window/properties.h"

namespace window {
namespace {

using E = EditBoxModel;
constexpr auto kEditBoxProperties = std::to_array<access::Property<E>>({
    {"content", prop::kContent,
     access::Text<E>{[](const E& e) { return e.native().text_now(); },
                     [](E& e, std::string v) { e.native().put_text(v); }}},
});

using P = PicBoxModel;
// The picture is decoded as it is set.
constexpr auto kPicBoxProperties = std::to_array<access::Property<P>>({
    {"display_mode",
     prop::kDisplayMode,
     access::Int<P>{[](const P& p) { return p.mode(); },
                    [](P& p, std::int32_t v) { p.set_mode(v); }},
     {0, 2}},
    {"background", prop::kBackground,
     access::ColourOf<P>{[](const P& p) { return Colour{p.background()}; },
                         [](P& p, Colour v) { p.set_background(v.bgr); }}},
    {"picture", prop::kPicture,
     access::BytesOf<P>{[](const P& p) { return p.bytes(); },
                        [](P& p, Bytes v) { p.set_picture(std::move(v)); }}},
    {"animate", prop::kAnimate,
     access::Flag<P>{[](const P& p) { return p.animate(); },
                     [](P& p, bool v) { p.set_animate(v); }}},
});

using B = PushButtonModel;
constexpr auto kPushButtonProperties = std::to_array<access::Property<B>>({
    {"caption", prop::kCaption,
     access::Text<B>{[](const B& b) { return b.native().caption(); },
                     [](B& b, std::string v) { b.native().set_caption(v); }}},
});

}  // namespace

const access::Table<EditBoxModel> EditBoxModel::kProperties = kEditBoxProperties;
const access::Table<PicBoxModel> PicBoxModel::kProperties = kPicBoxProperties;
const access::Table<PushButtonModel> PushButtonModel::kProperties = kPushButtonProperties;

void PicBoxModel::set_mode(std::int32_t m) {
  mode_ = m;
  native_.look_changed();
}

void PicBoxModel::set_background(std::uint32_t bgr) {
  background_ = bgr;
  native_.look_changed();
}

void PicBoxModel::set_picture(Bytes bytes) {
  bytes_ = std::move(bytes);
  native_.show_picture(bytes_);
}

void PicBoxModel::set_animate(bool on) {
  animate_ = on;
  native_.animate_changed();
}

}  // namespace window
