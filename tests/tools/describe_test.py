#!/usr/bin/python3
"""The description as xhy_describe prints it: a table that hangs together,
and a few records field by field, texts as UTF-8.

usage: describe_test.py XHY_DESCRIBE
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tools", "describe"))
from window_table import WindowTable  # noqa: E402

KINDS = {"EditBox", "PicBox", "Button", "Timer", "PageControl", "TransLabel", "SuperBtn"}
TOOL = None


class DescribeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = WindowTable.from_tool(TOOL)

    def test_window_record(self):
        w = self.table.window
        self.assertEqual(w["title"], "T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）"
                                     "『出品单位：青岚算理工坊』")
        self.assertEqual((w["left"], w["top"], w["width"], w["height"]), (50, 50, 640, 622))
        self.assertEqual((w["client_width"], w["client_height"]), (634, 597))
        self.assertEqual((w["always_on_top"], w["maximize_button"]), (True, False))

    def test_controls_in_description_order_with_unique_names(self):
        order = self.table.order
        self.assertEqual(len(order), 34)
        self.assertEqual(len(set(order)), 34)
        self.assertEqual((order[0], order[19], order[33]), ("编辑框2", "图片框7", "高级选择夹1"))
        self.assertLessEqual({c["kind"] for c in self.table.controls.values()}, KINDS)

    def test_parents_and_children_agree(self):
        controls = self.table.controls
        for name, c in controls.items():
            children = [child for child in c["children"] if child]
            for child in children:
                self.assertEqual(controls[child]["parent"], name, child)
            lying_here = [n for n in self.table.order if controls[n]["parent"] == name]
            self.assertEqual(children, lying_here, name)

    def test_records_field_by_field(self):
        cases = [
            ("生命线", {"kind": "EditBox", "parent": "图片框2", "left": 262, "top": 40,
                     "width": 96, "height": 32, "visible": True, "tab_stop": True,
                     "text_colour": 0x00FFFF,
                     "font": {"face": "微软雅黑", "height": -20, "weight": 400,
                              "italic": False, "underline": False, "strike_out": False}}),
            ("透明标签29", {"kind": "TransLabel", "parent": "", "caption": "澄川投研社 ",
                        "text_colour": 0xC06000, "tab_stop": False}),
            ("控盘比例", {"visible": False, "caption": "透明标签", "font": None}),
            ("超级按钮1", {"kind": "SuperBtn", "caption": "计算",
                       "colours": [0xFFFFFF, 0x0000FF] * 3}),
            ("高级选择夹1", {"tabs": ["K线在0.500上方", "K线在0.500下方"],
                        "children": ["图片框2", ""]}),
            ("图片框1", {"picture": "", "display_mode": 1, "children": ["时钟2", "时钟1"]}),
            ("图片框7", {"picture": "tip_strip.png", "background": 0xFF000000}),
            ("时钟2", {"kind": "Timer", "interval": 15000, "visible": False}),
        ]
        for name, fields in cases:
            with self.subTest(name):
                record = self.table[name]
                self.assertEqual({k: record.get(k) for k in fields}, fields)

    def test_window_positions(self):
        self.assertEqual(self.table.origin("生命线"), (-9 + 3 + 262, 22 + 23 + 40))
        self.assertEqual(self.table.centre("按钮1"), (0 + 336 + 40, 259 + 15 + 40))
        self.assertEqual(self.table.frame(), (3, 22))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    TOOL = sys.argv.pop(1)
    unittest.main(verbosity=2)
