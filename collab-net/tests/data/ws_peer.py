#!/usr/bin/env python3
"""An independent WebSocket peer for the transport's interop tests.

client PORT: connects to ws://127.0.0.1:PORT/interop, sends a binary message in three fragments,
a text message and a ping, reads two echoes, closes with 4000 "bye" and prints what it saw as JSON.
server: listens on a free port, prints it, then for one connection reads a binary message,
answers it in two fragments, pings the client and closes with 1001 "going away"; prints JSON.
"""
import asyncio
import json
import sys

import websockets

FRAGMENTS = [b"ab", b"\x00\xffcd", b"e" * 70000]


async def run_client(port):
    report = {}
    async with websockets.connect(f"ws://127.0.0.1:{port}/interop", max_size=None) as ws:
        await ws.send(iter(FRAGMENTS))
        await ws.send("h\u00e9llo")
        pong = await ws.ping(b"p1")
        first = await ws.recv()
        second = await ws.recv()
        await asyncio.wait_for(pong, 10)
        report["pong"] = True
        report["echo"] = [first.hex() if isinstance(first, bytes) else first,
                          second.hex() if isinstance(second, bytes) else second]
        await ws.close(4000, "bye")
        report["close"] = [ws.close_code, ws.close_reason]
    print(json.dumps(report), flush=True)


async def run_server():
    report = {}
    done = asyncio.get_running_loop().create_future()

    async def serve(ws):
        try:
            message = await ws.recv()
            report["got"] = message.hex() if isinstance(message, bytes) else message
            report["path"] = ws.path
            await ws.send(iter([message[:3], message[3:]]))
            pong = await ws.ping(b"hi")
            await asyncio.wait_for(pong, 10)
            report["pong"] = True
            await ws.close(1001, "going away")
        finally:
            if not done.done():
                done.set_result(None)

    async with websockets.serve(serve, "127.0.0.1", 0, max_size=None) as server:
        port = server.sockets[0].getsockname()[1]
        print(port, flush=True)
        await asyncio.wait_for(done, 60)
    print(json.dumps(report), flush=True)


if __name__ == "__main__":
    if sys.argv[1] == "client":
        asyncio.run(run_client(int(sys.argv[2])))
    else:
        asyncio.run(run_server())
