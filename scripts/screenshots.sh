#!/usr/bin/env bash
# Makes the README's screenshots from the real program: builds it in Release, starts it on a virtual X
# screen with its control channel, builds a small design through engine commands and saves the editor
# (docs/images/editor.png); then a second copy joins a live session the first hosts, and the host's window is
# saved with the guest's pointer, selection and cursor chat on its canvas (docs/images/live-session.png).
# Each picture is taken once the window has drawn what was sent (its frame counter), never after a pause.
# Usage: screenshots.sh [OUTPUT_FOLDER]   (default docs/images)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/images}")
bash "$root/scripts/setup.sh" >/dev/null
bash "$root/scripts/build.sh" Release zelto
mkdir -p "$out"
exec python3 - "$root/build/release/apps/zelto/zelto" "$out" <<'PY'
import json, os, secrets, shutil, socket, subprocess, sys, tempfile, threading

program, out = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="zelto-shots-")
started = []


def xvfb():
    """A virtual screen of its own; its display number comes back through a pipe once it takes clients."""
    r, w = os.pipe()
    p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                         pass_fds=[w], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(p)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        sys.exit("screenshots: Xvfb did not start")
    return ":" + number


class Program:
    """The program with folders of its own, reached over its control channel with a token."""

    def __init__(self, display, name, user):
        home = os.path.join(work, name)
        os.makedirs(os.path.join(home, "appdata", "Zelto"))
        with open(os.path.join(home, "appdata", "Zelto", "state.json"), "w") as f:
            json.dump({"prefs": {"eula_accepted": True, "user_name": user}}, f)
        self.token = secrets.token_hex(16)
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env.update(DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", HOME=home, APPDATA=os.path.join(home, "appdata"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
                   ZELTO_CONTROL_TOKEN=self.token,
                   # No session bus: the program would otherwise start a launcher of its own.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(home, "no-bus"))
        self.proc = subprocess.Popen([program, "--control", "0"], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        started.append(self.proc)
        port = None
        log = open(os.path.join(home, "stderr.txt"), "w")
        for line in self.proc.stderr:
            log.write(line)
            if "listening on 127.0.0.1:" in line:
                port = int(line.split("listening on 127.0.0.1:")[1].split()[0])
                break
        if port is None:
            sys.exit(f"screenshots: {name} reported no control port (see {home}/stderr.txt)")
        # The rest of its messages go to the log as they come, so the pipe never fills.
        threading.Thread(target=lambda: [log.write(l) for l in self.proc.stderr], daemon=True).start()
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.reader = self.sock.makefile("r")
        self.next_id = 1

    def call(self, method, params=None):
        line = {"id": self.next_id, "method": method, "params": params or {}, "token": self.token}
        self.next_id += 1
        self.sock.sendall((json.dumps(line) + "\n").encode())
        reply = json.loads(self.reader.readline())
        if not reply.get("ok"):
            sys.exit(f"screenshots: {method} {json.dumps(params)} -> {json.dumps(reply)}")
        return reply.get("result")

    def run(self, command, **params):
        return self.call("engine.execute", {"command": command, "params": params})

    def settle(self):
        """Two frames drawn after everything sent, then until no repaint is due soon (each look is a frame)."""
        want = self.call("ui.inspect")["framesDrawn"] + 2
        while self.call("ui.inspect")["framesDrawn"] < want:
            pass
        for _ in range(30):
            ask = self.call("ui.inspect").get("repaint", {})
            after = ask.get("after")
            if not ask.get("now") and not (isinstance(after, (int, float)) and after < 0.3):
                return

    def shot(self, name):
        # Away from the design, so nothing on the canvas shows hovered.
        rect = self.call("ui.inspect")["canvas"]["rect"]
        self.call("ui.input", {"events": [{"move": [rect[0] + 20, rect[3] - 20]}]})
        self.settle()
        raw = os.path.join(work, name + ".raw.png")
        self.call("ui.screenshot", {"path": raw})
        # Fewer pixels and a palette of 256 colours keep the README's pictures small.
        subprocess.run(["convert", raw, "-resize", "1200x", "-colors", "256", "PNG8:" + os.path.join(out, name + ".png")],
                       check=True)
        print("screenshots:", os.path.join(out, name + ".png"), os.path.getsize(os.path.join(out, name + ".png")), "bytes")


def node(app, kind, **params):
    return app.run("node.create", type=kind, select=False, **params)["id"]


def text(app, parent, content, x, y, size, color="#101828", weight=400):
    return node(app, "text", parent=parent, text=content, x=x, y=y,
                props={"fontSize": size, "fontWeight": weight, "fill": color})


def design(app):
    app.run("file.rename", name="Travel app")
    # A sign-in screen.
    screen = node(app, "frame", name="Sign in", x=0, y=0, width=375, height=760, props={"fill": "#FFFFFF"})
    node(app, "rectangle", name="Header", parent=screen, x=0, y=0, width=375, height=260,
         props={"fill": "#0D99FF"})
    node(app, "ellipse", name="Sun", parent=screen, x=250, y=56, width=84, height=84, props={"fill": "#FFD166"})
    node(app, "polygon", name="Mountain", parent=screen, x=20, y=120, width=220, height=140, props={"fill": "#0B6FBF"})
    node(app, "polygon", name="Mountain", parent=screen, x=150, y=150, width=200, height=110, props={"fill": "#085A9C"})
    text(app, screen, "Welcome back", 32, 292, 30, weight=700)
    text(app, screen, "Sign in to plan your next trip", 32, 336, 16, color="#667085")
    for i, label in enumerate(["Email", "Password"]):
        node(app, "rectangle", name=label + " field", parent=screen, x=32, y=384 + 68 * i, width=311, height=52,
             props={"fill": "#F9FAFB", "stroke": "#D0D5DD", "strokeWeight": 1, "cornerRadius": 10})
        text(app, screen, label, 48, 400 + 68 * i, 16, color="#98A2B3")
    button = node(app, "frame", name="Button", parent=screen, x=32, y=540, width=311, height=52,
                  props={"fill": "#0D99FF", "cornerRadius": 10})
    text(app, button, "Sign in", 126, 15, 17, color="#FFFFFF", weight=600)
    component = app.run("component.create", ids=[button])
    # A trips screen beside it, with cards and a chart.
    trips = node(app, "frame", name="Trips", x=440, y=0, width=640, height=760, props={"fill": "#F2F4F7"})
    text(app, trips, "Your trips", 32, 32, 28, weight=700)
    for i, (place, color) in enumerate([("Lisbon", "#FF8A65"), ("Kyoto", "#9575CD"), ("Oslo", "#4DB6AC")]):
        node(app, "rectangle", name=place, parent=trips, x=32 + 196 * i, y=96, width=180, height=220,
             props={"fill": color, "cornerRadius": 16})
        text(app, trips, place, 48 + 196 * i, 272, 18, color="#FFFFFF", weight=600)
    text(app, trips, "Days away", 32, 352, 18, weight=600)
    node(app, "rectangle", name="Chart", parent=trips, x=32, y=392, width=576, height=220,
         props={"fill": "#FFFFFF", "cornerRadius": 16})
    for i, h in enumerate([60, 110, 80, 150, 120, 170, 90, 140]):
        node(app, "rectangle", name=f"Bar {i + 1}", parent=trips, x=64 + 68 * i, y=584 - h, width=36, height=h,
             props={"fill": "#0D99FF" if i != 5 else "#FF8A65", "cornerRadius": 6})
    app.run("view.zoomFit")
    return component


def until(app, ok, what):
    """Looks again frame by frame (each look is answered in a frame) until `ok`; a few thousand frames at most."""
    for _ in range(3000):
        if ok():
            return
        app.settle()
    sys.exit(f"screenshots: {what} never happened")


try:
    display = xvfb()
    host = Program(display, "host", "Ada")
    button = design(host)
    host.run("select.set", ids=[button["id"]])
    host.shot("editor")

    # A live session on this machine: a second copy joins with the host's invite link.
    session = host.run("collab.host", bind="local", port=0)
    host.run("select.none")
    guest = Program(display, "guest", "Ben")
    guest.run("collab.join", link=session["link"])
    until(guest, lambda: guest.run("collab.peers").get("status") == "live", "the guest's joining")
    until(host, lambda: host.run("collab.peers").get("peers"), "the guest's arrival at the host")
    guest.run("view.zoomFit")
    # The guest picks the chart and points at it; its chat shows beside its pointer on the host's canvas.
    guest.run("select.byName", query="Chart")
    rect = guest.call("ui.inspect")["canvas"]["rect"]
    x, y = rect[0] + (rect[2] - rect[0]) * 0.62, rect[1] + (rect[3] - rect[1]) * 0.62
    guest.call("ui.input", {"events": [{"move": [x - 40 + 8 * i, y - 20 + 4 * i]} for i in range(6)]})
    guest.settle()
    guest.run("collab.cursorChat", text="Shall we try orange bars?")
    until(host, lambda: host.call("ui.inspect")["live"].get("chats"), "the guest's chat at the host")
    host.shot("live-session")
finally:
    for p in reversed(started):
        p.terminate()
    for p in reversed(started):
        p.wait()
    shutil.rmtree(work, ignore_errors=True)
PY
