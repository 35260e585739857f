#!/usr/bin/env python3
"""Rewrites content JSON files in the layout the repository keeps them in.

A value goes on one line when that line fits in 110 columns; otherwise its members go one per
line, indented by two. The layout of any part depends only on that part, so two people editing
different parts of one scene get diffs (and merges) confined to what they touched.

  tools/format_json.py content/scenes/GP.json [more files]   rewrite in place
  tools/format_json.py --check FILE...                        exit 1 if a file would change
"""
import json
import sys

WIDTH = 110


def flat(value):
    return json.dumps(value, ensure_ascii=False)


def layout(value, indent):
    one = flat(value)
    if len(one) + indent <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return one
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + layout(v, indent + 2)
                 for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + layout(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def main(argv):
    check = "--check" in argv
    files = [a for a in argv if a != "--check"]
    changed = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        out = layout(json.loads(text), 0) + "\n"
        if out != text:
            changed.append(path)
            if not check:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(out)
    if check and changed:
        print("not in the repository's layout:", *changed)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
