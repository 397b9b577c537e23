#!/usr/bin/env python3
"""Makes a returning player's data directory: a new guest logs in, taps through the picture
story and plays the guide to its end (two purchases and a merge), as a player would, through the
automation driver against the embedded server. The next start goes straight into the town.

    bench/startup/returning_player.py GAME DATA_DIR
"""
import json
import subprocess
import sys
import time

LOGIN = "UICanvas/LoginPanel"
STORY = "UICanvas/NewbieCartoonPanel"
GUIDE = "UICanvas/GuidePanel"
PANEL = "UICanvas/MainPanel"
BOARD = PANEL + "/buildGroup"


class Game:
    def __init__(self, game, data_dir):
        self.p = subprocess.Popen(
            [game, "--headless", "--automation", "--data-dir", data_dir, "--ads", "fail"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, command):
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()
        line = self.p.stdout.readline()
        return json.loads(line) if line else {}

    def must(self, command):
        answer = self.send(command)
        if answer.get("ok") is not True:
            sys.exit(f"returning_player.py: {command}: {answer}")
        return answer

    def shown(self, path):
        answer = self.send("get " + path)
        return answer.get("ok") is True and answer["node"]["active"] is True

    def until(self, done, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if done():
                return True
            self.send("frames 6")
            time.sleep(0.02)
        return done()

    def standing(self):
        """The number of buildings standing still on a cell of the board."""
        board = self.must("dump " + BOARD)["node"]
        cells = [c["world"] for c in board["children"] if c["name"] == "BuildBaseRect"]
        count = 0
        for line in board["children"]:
            if line["name"].startswith("line") and line["name"].endswith("Group"):
                count += sum(1 for b in line["children"]
                             if b["active"] is True and b["world"] in cells)
        return count

    def bright(self, fx, fy):
        """A point of the guide's bright rectangle, as fractions from its top-left corner."""
        n = self.must("get " + GUIDE + "/brightRect")["node"]
        return n["world"][0] + n["size"][0] * fx, n["world"][1] - n["size"][1] * fy

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=30)


def main():
    game = Game(sys.argv[1], sys.argv[2])
    game.must(f"wait {LOGIN}/login/guestLoginBtn 15")
    game.must(f"tap {LOGIN}/login/guestLoginBtn")
    game.must(f"wait {STORY} 15")
    for _ in range(10):
        if not game.shown(STORY):
            break
        game.send(f"tap {STORY}/mask")
        game.send("frames 30")
    game.must(f"wait {GUIDE} 10")
    game.must(f"wait {PANEL}/buildBtn 10")
    for bought in (1, 2):
        if not game.until(lambda: game.shown(GUIDE)):
            sys.exit(f"returning_player.py: no guide step {bought}")
        game.send("frames 30")
        x, y = game.bright(0.5, 0.5)
        game.must(f"tapat {x} {y}")
        if not game.until(lambda: game.standing() == bought and game.shown(GUIDE)):
            sys.exit(f"returning_player.py: purchase {bought} did not land")
    game.send("frames 30")
    x1, y1 = game.bright(0.75, 0.3)
    x2, y2 = game.bright(0.25, 0.3)
    game.must(f"dragat {x1} {y1} {x2} {y2} 12")
    if not game.until(lambda: game.standing() == 1):
        sys.exit("returning_player.py: the two buildings did not merge")
    game.send("frames 60")
    game.quit()

    # The next start goes straight into the town.
    again = Game(sys.argv[1], sys.argv[2])
    again.must(f"wait {PANEL}/buildBtn 15")
    again.send("frames 60")
    if again.shown(STORY) or again.shown(GUIDE):
        sys.exit("returning_player.py: the story or the guide came back")
    again.quit()


if __name__ == "__main__":
    main()
