#!/usr/bin/env python3
"""Database stops under a cluster that scripts/server-cluster.sh starts (three processes on PostgreSQL
behind HAProxy), with real zelto-run users in one file through the proxy, each making a rectangle every
few seconds all along. For each stop: how long each user's session was away from "live" and whether any
ended "failed"; at the end a fresh user joins and reads the page: every rectangle made, before, during
and after the stops, must be there once. By hand (each stop takes its length and a minute or two):

  bench/server_outage_run.py --stops 180,600 --users 6

The cluster, its database and the users are stopped on every way out; nothing is left running.
"""
import argparse
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Runner:
    """zelto-run with a pipe each way: a request line in, its reply line out."""

    def __init__(self, exe, home, ca):
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=home, ZELTO_CA_FILE=ca)
        self.proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     env=env, text=True, bufsize=1)
        self.next_id = 0
        self.lock = threading.Lock()

    def run(self, command, params=None):
        with self.lock:
            self.next_id += 1
            line = {"id": self.next_id, "method": "engine.execute", "params": {"command": command, "params": params or {}}}
            self.proc.stdin.write(json.dumps(line) + "\n")
            self.proc.stdin.flush()
            reply = self.proc.stdout.readline()
        if not reply:
            raise RuntimeError("zelto-run ended")
        r = json.loads(reply)
        return r["result"] if r.get("ok") else {"error": r.get("error")}

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def until(what, budget, every=0.2):
    end = time.monotonic() + budget
    while time.monotonic() < end:
        got = what()
        if got:
            return got
        time.sleep(every)
    return None


class User:
    """One person in the file: a rectangle every `every` seconds, its session's status read each second."""

    def __init__(self, runner, index, every):
        self.runner, self.index, self.every = runner, index, every
        self.made = []
        self.failures = []
        self.statuses = []  # (time, status) at each change
        self.stopping = False
        self.thread = threading.Thread(target=self.loop, daemon=True)

    def status(self):
        s = self.runner.run("collab.peers")
        return s.get("status", "?") if isinstance(s, dict) else "?"

    def loop(self):
        n = 0
        next_make = time.monotonic()
        while not self.stopping:
            now = time.monotonic()
            if now >= next_make:
                n += 1
                name = f"u{self.index}-{n}"
                got = self.runner.run("node.create", {"type": "rectangle", "x": self.index * 20, "y": n * 10, "width": 5,
                                                      "height": 5, "name": name})
                if "error" in got:
                    self.failures.append((name, got["error"]))
                else:
                    self.made.append(name)
                next_make += self.every
            st = self.status()
            if not self.statuses or self.statuses[-1][1] != st:
                self.statuses.append((time.monotonic(), st))
            time.sleep(min(1.0, max(0.0, next_make - time.monotonic())))

    def away_during(self, start, end):
        """Seconds not "live" between `start` and `end`, and the statuses it went through."""
        away, seen = 0.0, []
        for i, (t, st) in enumerate(self.statuses):
            t_next = self.statuses[i + 1][0] if i + 1 < len(self.statuses) else end
            lo, hi = max(t, start), min(t_next, end)
            if hi > lo:
                if st != "live":
                    away += hi - lo
                if not seen or seen[-1] != st:
                    seen.append(st)
        return away, seen


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--stops", default="180,600", help="the database stops' lengths in seconds, in turn")
    ap.add_argument("--users", type=int, default=6)
    ap.add_argument("--every", type=float, default=3.0, help="seconds between a user's rectangles")
    ap.add_argument("--between", type=float, default=30.0, help="seconds of editing before, between and after the stops")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build/release/apps/zelto-server/zelto-server"))
    ap.add_argument("--run", default=os.path.join(ROOT, "build/release/engine/zelto-run"))
    o = ap.parse_args()
    stops = [float(s) for s in o.stops.split(",") if s]

    work = tempfile.mkdtemp(prefix="zelto-outage-")
    # The database runs as its own user, under this folder.
    os.chmod(work, 0o755)
    data = os.path.join(work, "cluster")
    log = open(os.path.join(work, "cluster.log"), "w")
    cluster = subprocess.Popen(["bash", os.path.join(ROOT, "scripts/server-cluster.sh"), "--data", data, "-n", "3", "--bin", o.bin],
                               stdout=subprocess.PIPE, stderr=log, text=True, start_new_session=True)
    runners = []
    users = []
    pgbin = sorted(glob.glob("/usr/lib/postgresql/*/bin"))[-1]
    as_pg = ["runuser", "-u", "postgres", "--"] if os.getuid() == 0 else []
    pg_port = None
    try:
        front = None
        for line in cluster.stdout:
            log.write(line)
            log.flush()
            m = re.search(r"--db postgresql://zelto@127\.0\.0\.1:(\d+)/", line)
            if m:
                pg_port = m.group(1)
            m = re.search(r"wss://127\.0\.0\.1:(\d+)/", line)
            if m:
                front = m.group(1)
                break
        if not front or not pg_port:
            print("the cluster didn't start: see", log.name)
            return 1
        threading.Thread(target=lambda: [log.write(l) for l in cluster.stdout], daemon=True).start()
        key = subprocess.check_output([o.bin, "key", "--data", os.path.join(data, "data")], text=True).strip()
        ca = os.path.join(data, "proxy.crt")

        def runner(name):
            home = tempfile.mkdtemp(dir=work)
            r = Runner(o.run, home, ca)
            runners.append(r)
            r.run("pref.userName", {"name": name})
            return r

        def live(r):
            return until(lambda: r.run("collab.peers").get("status") == "live", 60)

        owner = runner("Owner")
        owner.run("file.new", {"name": "Outage"})
        owner.run("collab.publish", {"server": f"wss://127.0.0.1:{front}/?key={key}"})
        published = until(lambda: (owner.run("collab.peers").get("published") or {}).get("edit"), 60)
        if not published or not live(owner):
            print("publishing failed:", owner.run("collab.peers"))
            return 1
        users.append(User(owner, 0, o.every))
        for i in range(1, o.users):
            r = runner(f"User {i}")
            joined = r.run("collab.join", {"link": published})
            if "error" in joined or not live(r):
                print(f"user {i} didn't join:", joined, r.run("collab.peers"))
                return 1
            users.append(User(r, i, o.every))
        print(f"{len(users)} users live in one file through wss://127.0.0.1:{front}/ on PostgreSQL port {pg_port}", flush=True)
        for u in users:
            u.thread.start()
        time.sleep(o.between)
        ok = True
        for length in stops:
            made0 = sum(len(u.made) for u in users)
            t0 = time.monotonic()
            subprocess.run(as_pg + [f"{pgbin}/pg_ctl", "-D", os.path.join(data, "pg"), "-m", "fast", "-w", "stop"],
                           check=True, stdout=subprocess.DEVNULL)
            time.sleep(length)
            made_during = sum(len(u.made) for u in users) - made0
            subprocess.run(as_pg + [f"{pgbin}/pg_ctl", "-D", os.path.join(data, "pg"), "-l", os.path.join(data, "pg.log"), "-w",
                                    "-o", f"-p {pg_port} -k {data} -c listen_addresses=127.0.0.1", "start"],
                           check=True, stdout=subprocess.DEVNULL)
            t1 = time.monotonic()
            back = until(lambda: all(u.statuses and u.statuses[-1][1] == "live" for u in users), 300, 0.5)
            t2 = time.monotonic()
            time.sleep(o.between)
            lines = []
            for u in users:
                away, seen = u.away_during(t0, time.monotonic())
                lines.append(f"    user {u.index}: away {away:.0f} s, through {' > '.join(seen)}")
            failed = [u.index for u in users if any(st == "failed" for _, st in u.statuses)]
            ok = ok and bool(back) and not failed
            print(f"database stopped {length:.0f} s: {made_during} rectangles made meanwhile; every session live again "
                  f"{'%.1f s after the database was back' % (t2 - t1) if back else 'NOT within 300 s'}; "
                  f"sessions that failed: {failed or 'none'}", flush=True)
            print("\n".join(lines), flush=True)
        for u in users:
            u.stopping = True
        for u in users:
            u.thread.join()
        made = [n for u in users for n in u.made]
        refused = [f for u in users for f in u.failures]
        checker = runner("Checker")
        checker.run("collab.join", {"link": published})
        live(checker)

        def names():
            page = checker.run("page.list")
            if not isinstance(page, list) or not page:
                return []
            got = checker.run("node.get", {"id": page[0]["id"]})
            return [c.get("name") for c in got.get("children", [])] if isinstance(got, dict) else []

        seen = until(lambda: (lambda n: n if set(made) <= set(n) else None)(names()), 120) or names()
        missing = sorted(set(made) - set(seen))
        twice = sorted({n for n in seen if seen.count(n) > 1})
        print(f"in the file: {len(seen)} layers; made {len(made)}, {len(refused)} creates refused; "
              f"missing {len(missing)}{' ' + str(missing[:10]) if missing else ''}; "
              f"stored twice {len(twice)}{' ' + str(twice[:10]) if twice else ''}", flush=True)
        ok = ok and not missing and not twice and not refused
        print("passed" if ok else "FAILED", flush=True)
        return 0 if ok else 2
    finally:
        for u in users:
            u.stopping = True
        for r in runners:
            r.stop()
        # The database back up, so the script's own stop finds it and ends it with the rest.
        if pg_port and subprocess.run(as_pg + [f"{pgbin}/pg_ctl", "-D", os.path.join(data, "pg"), "status"],
                                      stdout=subprocess.DEVNULL).returncode != 0:
            subprocess.run(as_pg + [f"{pgbin}/pg_ctl", "-D", os.path.join(data, "pg"), "-l", os.path.join(data, "pg.log"), "-w",
                                    "-o", f"-p {pg_port} -k {data} -c listen_addresses=127.0.0.1", "start"],
                           stdout=subprocess.DEVNULL)
        if cluster.poll() is None:
            os.killpg(cluster.pid, signal.SIGTERM)
            try:
                cluster.wait(60)
            except subprocess.TimeoutExpired:
                os.killpg(cluster.pid, signal.SIGKILL)
        log.close()
        print("logs in", work)


if __name__ == "__main__":
    sys.exit(main())
