// Every control kind, for the loader, accessibility and the tests that look
// at a kind's widget.
#pragma once

#include "controls/control.h"
#include "controls/edit_box.h"
#include "controls/page_control.h"
#include "controls/pic_box.h"
#include "controls/push_button.h"
#include "controls/super_btn.h"
#include "controls/trans_label.h"
