"""The window's control table as the program describes it (xhy_describe), with
the positions that scripts need: where each control lies in the window."""
import json
import subprocess

SYSTEM_FACE = 0xFF000000  # a colour that stands for the system's button face


class WindowTable:
    """The window record and the controls, by name and in description order."""

    def __init__(self, description):
        self.window = description["window"]
        self.order = [c["name"] for c in description["controls"]]
        self.controls = {c["name"]: c for c in description["controls"]}

    @classmethod
    def from_tool(cls, tool, emulator=()):
        out = subprocess.run([*emulator, tool], check=True, capture_output=True, text=True, timeout=20)
        return cls(json.loads(out.stdout))

    def __getitem__(self, name):
        return self.controls[name]

    def origin(self, name):
        """Window position of a control's top left. No container has a border,
        and an advanced tab's pages start at its own top left."""
        control = self.controls[name]
        x, y = control["left"], control["top"]
        if control["parent"]:
            px, py = self.origin(control["parent"])
            x, y = x + px, y + py
        return x, y

    def centre(self, name):
        x, y = self.origin(name)
        control = self.controls[name]
        return x + control["width"] // 2, y + control["height"] // 2

    def children(self, name, page=0):
        """The controls in a container (for an advanced tab, on one page), in
        description order."""
        pages = [[]]
        for child in self.controls[name]["children"]:
            if child:
                pages[-1].append(child)
            else:
                pages.append([])
        return pages[page] if page < len(pages) else []

    def frame(self):
        """Border width and the height of border and title bar above the client
        area, from the outer and client sizes."""
        w = self.window
        border = (w["width"] - w["client_width"]) // 2
        return border, w["height"] - w["client_height"] - border


def css_colour(bgr):
    """A stored 0x00BBGGRR colour as CSS; the system face as a light grey."""
    if bgr == SYSTEM_FACE:
        return "#efefef"
    return f"#{bgr & 0xFF:02x}{(bgr >> 8) & 0xFF:02x}{(bgr >> 16) & 0xFF:02x}"
