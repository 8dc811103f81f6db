#!/usr/bin/env python3
"""Validates `navelo-cli show --json` (and `dump --json`, when the CLI has it)
against schemas/<kind>.schema.json for the sample disc and every file of the
real-disc corpus.

usage: validate_json_models.py CLI SCHEMAS SAMPLE_BDMV [CORPUS]
Exit 0 when every output is valid, 1 when any is not; the corpus part is
skipped (with a note) when CORPUS is absent.
"""
import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile

import jsonschema

CLI, SCHEMAS, SAMPLE = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
CORPUS = pathlib.Path(sys.argv[4]) if len(sys.argv) > 4 else None

from referencing import Registry, Resource

schemas = {}
for f in SCHEMAS.glob("*.schema.json"):
    schema = json.loads(f.read_text())
    jsonschema.Draft202012Validator.check_schema(schema)
    schemas[f.name[: -len(".schema.json")]] = schema
registry = Registry().with_resources((s["$id"], Resource.from_contents(s)) for s in schemas.values())
validators = {k: jsonschema.Draft202012Validator(s, registry=registry) for k, s in schemas.items()}

failures = []
checked = 0


pool = concurrent.futures.ThreadPoolExecutor(max_workers=2)
pending = []


def run(kind, args, must_print=True):
    pending.append(pool.submit(subprocess.run, [CLI] + args, capture_output=True))
    pending[-1].job = (kind, args, must_print)


def check(kind, args, must_print, r):
    """Validates the CLI's stdout against `kind`. An unreadable file (status
    not 0 and nothing printed) is no schema fault."""
    global checked
    if not r.stdout.strip():
        if must_print and r.returncode == 0:
            failures.append(f"{' '.join(args)}: status 0 but nothing printed")
        return None
    try:
        doc = json.loads(r.stdout)
    except ValueError as e:
        failures.append(f"{' '.join(args)}: not JSON ({e})")
        return None
    errors = sorted(validators[kind].iter_errors(doc), key=lambda e: list(e.path))
    for e in errors[:5]:
        failures.append(f"{' '.join(args)}: {'/'.join(map(str, e.path))}: {e.message[:300]}")
    if doc.get("navelo_schema") != f"{kind}/1":
        failures.append(f"{' '.join(args)}: navelo_schema is {doc.get('navelo_schema')!r}")
    checked += 1
    return doc


def stems(folder, ext):
    return sorted(p.stem for p in folder.glob("*" + ext)) if folder.is_dir() else []


def disc(bdmv, every_file):
    """`dump` holds every file's model, each checked against its kind's
    schema through disc.schema.json; `show` is run for every file of the
    sample and for the first file of each kind elsewhere (a CLI start per
    file of a 450-clip corpus costs minutes)."""
    bdmv = str(bdmv)
    b = pathlib.Path(bdmv)
    run("disc", ["dump", bdmv, "--json", "--streams"])
    if (b / "index.bdmv").exists():
        run("index", ["show", "--json", "index", bdmv])
    if (b / "MovieObject.bdmv").exists():
        run("movie_object", ["show", "--json", "mobj", bdmv])
    if (b / "AUXDATA" / "sound.bdmv").exists():
        run("sound", ["show", "--json", "sound", bdmv])
    some = (lambda names: names) if every_file else (lambda names: names[:1])
    for n in some(stems(b / "PLAYLIST", ".mpls")):
        run("playlist", ["show", "--json", "mpls", bdmv, n])
    for n in some(stems(b / "CLIPINF", ".clpi")):
        run("clip", ["show", "clpi", "--json", "--ep-map", bdmv, n])
        run("clip", ["show", "clpi", "--json", bdmv, n])
    for n in some(stems(b / "BDJO", ".bdjo")):
        run("bdjo", ["show", "--json", "bdjo", bdmv, n])


# A lone file is shown from a made-up BDMV folder around it: the sample's
# index.bdmv and MovieObject.bdmv, empty sub-folders, the file linked in.
PLACES = {".mpls": "PLAYLIST", ".clpi": "CLIPINF", ".bdjo": "BDJO"}


WORK = tempfile.TemporaryDirectory()


def lone(path):
    if True:
        b = pathlib.Path(tempfile.mkdtemp(dir=WORK.name)) / "BDMV"
        for sub in ("PLAYLIST", "CLIPINF", "STREAM", "BACKUP", "BDJO", "AUXDATA"):
            (b / sub).mkdir(parents=True)
        for name in ("index.bdmv", "MovieObject.bdmv"):
            os.symlink(SAMPLE / name, b / name)
        if path.name == "sound.bdmv":
            os.symlink(path, b / "AUXDATA" / "sound.bdmv")
            run("sound", ["show", "--json", "sound", str(b)])
        elif path.name in ("index.bdmv", "MovieObject.bdmv"):
            os.unlink(b / path.name)
            os.symlink(path, b / path.name)
            kind, verb = ("index", "index") if path.name == "index.bdmv" else ("movie_object", "mobj")
            run(kind, ["show", "--json", verb, str(b)])
        elif path.suffix.lower() in PLACES:
            ext = path.suffix.lower()
            os.symlink(path, b / PLACES[ext] / ("00000" + ext))
            kind, verb = {".mpls": ("playlist", "mpls"), ".clpi": ("clip", "clpi"), ".bdjo": ("bdjo", "bdjo")}[ext]
            args = ["show", "clpi", "--json", str(b), "00000"] if ext == ".clpi" else ["show", "--json", verb, str(b), "00000"]
            run(kind, args)


disc(SAMPLE, True)
run("ig_menu", ["show", "--json", "ig", str(SAMPLE), "00006", "1400"])
run("diff", ["diff", str(SAMPLE), str(SAMPLE / "BACKUP"), "--json"])

if CORPUS is None or not CORPUS.is_dir():
    print("corpus absent: only the sample disc was checked")
else:
    discs = sorted((CORPUS / "discs").glob("*/BDMV"))
    for bdmv in discs:
        disc(bdmv, False)
    for f in sorted((CORPUS / "files").rglob("*")):
        if f.is_file() and (f.suffix.lower() in PLACES or f.name in ("sound.bdmv", "index.bdmv", "MovieObject.bdmv")):
            lone(f)
    for m2ts in sorted((CORPUS / "ig").rglob("*.m2ts")):
        pid = re.search(r"track_(\d+)", m2ts.name)
        run("ig_menu", ["show", "--json", "ig", str(m2ts), format(int(pid.group(1)) if pid else 0x1400, "X")],
            must_print=False)

for job in pending:
    check(*job.job, job.result())
print(f"{checked} outputs checked, {len(failures)} faults")
for f in failures[:60]:
    print("FAULT:", f)
sys.exit(1 if failures else 0)
