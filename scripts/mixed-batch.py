#!/usr/bin/env python3
"""Writes the control lines of a script's 100,000 creations in one batch (one in twenty a text, every one
filled, every other one stroked; the mix of bench/batch_bench.cpp) after a `file.new`, for timing
zelto-run from outside: python3 scripts/mixed-batch.py [COUNT] > batch.jsonl; zelto-run < batch.jsonl."""
import json
import sys


def step(i):
    text = i % 20 == 0
    params = {"type": "text" if text else "rect", "x": float((i % 400) * 20), "y": float((i // 400) * 20),
              "width": 16, "height": 16}
    if text:
        params["text"] = f"Label {i}"
    props = {"fills": ["#FF0000" if i % 3 == 0 else "#3366CC"]}
    if i % 2 == 0:
        props["strokes"] = ["#000000"]
        props["strokeWeight"] = 2
    params["props"] = props
    return {"command": "node.create", "params": params}


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    compact = {"separators": (",", ":"), "sort_keys": True}
    print(json.dumps({"id": 1, "method": "engine.execute", "params": {"command": "file.new", "params": {}}}, **compact))
    batch = {"commands": [step(i) for i in range(count)]}
    print(json.dumps({"id": 2, "method": "engine.execute", "params": {"command": "command.batch", "params": batch}},
                     **compact))


if __name__ == "__main__":
    main()
