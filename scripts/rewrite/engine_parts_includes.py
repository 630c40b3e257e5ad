#!/usr/bin/env python3
"""Adds the include of each header that engine.hpp no longer brings to the sources that use it: the tool
state, the preferences, the engine's context, the catalogue, the services table and the vector session.
A file that already includes the header is left. Headers (.hpp) are only listed: a header should take the
forward header instead, by hand. Safe to run again.
Usage: engine_parts_includes.py [folder...] (default: apps bench engine testkit ui)."""
import pathlib
import re
import sys

NEEDS = [
    ("zelto/engine/tools/tool_state.hpp",
     r"(?:\b(?:e|engine|x|none|f)|Engine\(\))\.tool\b|\b(?:ToolState|ToolKind|ToolInfo|ToolOverlay|LabelArea|DragOwner"
     r"|DragState|PenPath|BuilderRegions?|kTools|kToolNames|kPickedColorsMax)\b|\btool_kind::|\bdrag::"
     r"|\b(?:tool_state_busy|drag_busy|tool_name|tool_label|tool_cursor)\("),
    ("zelto/engine/prefs.hpp", r"(?:\b(?:e|engine|x|none|f)|Engine\(\))\.prefs\b|\bPrefs\b"),
    ("zelto/engine/engine_context.hpp",
     r"(?:\b(?:e|engine|x|none|f)|Engine\(\))\.context\b|\b(?:EngineContext|ImageProfileReader|engine_system_unix_secs)\b"),
    ("zelto/engine/catalogue.hpp",
     r"\b(?:CommandSpec|CommandPolicy|CommandHandler|CommandSource|engine_command_lookup|engine_commands"
     r"|engine_command_sources|local_commands)\b"),
    ("zelto/engine/services.hpp", r"\bEngineServices\b|engine_build_services\(\)\."),
    ("zelto/engine/vector_edit_session.hpp",
     r"vector_edit->|\*[\w.()>-]*vector_edit\b|\bVectorEditSession\b|\bvec_session_(?:new|clamp)\b"),
]

INCLUDE = re.compile(r'^#include "[^"]+"\n', re.M)
# A box of the session copies and frees it without its header: such uses need no include.
BOXED_SESSION = re.compile(r"\bOptionalBox<VectorEditSession>")


def add(text, header):
    if f'#include "{header}"' in text:
        return text
    anchor = text.find('#include "zelto/engine/engine.hpp"\n')
    if anchor >= 0:
        at = anchor + len('#include "zelto/engine/engine.hpp"\n')
    else:
        last = None
        for m in INCLUDE.finditer(text):
            last = m
        if last is None:
            return None
        at = last.end()
    return text[:at] + f'#include "{header}"\n' + text[at:]


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    folders = sys.argv[1:] or ["apps", "bench", "engine", "testkit", "ui"]
    changed, headers = 0, []
    for folder in folders:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix not in (".cpp", ".hpp") or not p.is_file():
                continue
            text = p.read_text()
            new = text
            for header, pattern in NEEDS:
                seen = BOXED_SESSION.sub("", new) if header.endswith("vector_edit_session.hpp") else new
                if p.as_posix().endswith("/" + header) or not re.search(pattern, seen):
                    continue
                if p.suffix == ".hpp":
                    if f'#include "{header}"' not in new:
                        headers.append(f"{p.relative_to(root)}: {header}")
                    continue
                made = add(new, header)
                if made is not None:
                    new = made
            if new != text:
                p.write_text(new)
                changed += 1
    print(f"added includes to {changed} files")
    for h in headers:
        print(f"header to check by hand: {h}")


if __name__ == "__main__":
    main()
