# The disc and diff schemas; read by make_schemas.py after the file kinds,
# whose schemas the disc schema refers to by their $id.
def KIND(kind, d):
    return {"$ref": f"https://navelo.invalid/schemas/{kind}.schema.json", "description": d}


PLAYLIST_REF = O("A PlayList a title or object plays", {
    "PlayList": U("The PlayList number as the command or table gives it"),
    "file": S("Its file under BDMV; empty when the disc lists no such PlayList")})

DISC = top("disc", "A whole BDMV folder: the load, every file's model, cross references", {
    "folder": S("The BDMV folder as given, ending with a separator"),
    "load": O("The load sequence", {
        "check_passed": B("The folder check found every required item"),
        "incomplete": B("The check failed but part of a disc was read (read-only)"),
        "missing": A("Required items not found, in check order", S("Folder or file name")),
        "read_errors": A("Files whose read logged an error", S("File name")),
        "checklist": A("The load's log lines, without markup", S("One line"))}),
    "files": {"type": "object", "description": "Every file's model keyed by its path under the BDMV folder (BACKUP/ left out)",
              "properties": {
                  "index.bdmv": KIND("index", "index.bdmv"),
                  "MovieObject.bdmv": KIND("movie_object", "MovieObject.bdmv"),
                  "AUXDATA/sound.bdmv": KIND("sound", "AUXDATA/sound.bdmv")},
              "patternProperties": {
                  "^PLAYLIST/[^/]+\\.mpls$": KIND("playlist", "A PlayList"),
                  "^CLIPINF/[^/]+\\.clpi$": KIND("clip", "A clip information file"),
                  "^BDJO/[^/]+\\.bdjo$": KIND("bdjo", "A BD-J object")},
              "additionalProperties": False},
    "ig_menus": Opt({"type": "object", "description": "With --streams: IG menus keyed by stream file, then by PID (4 hex digits)",
                     "additionalProperties": {"type": "object", "description": "The IG streams of one stream file by PID",
                                              "additionalProperties": KIND("ig_menu", "One IG menu")}}),
    "cross_references": O("Who plays what", {
        "titles": A("First playback, top menu and titles", O("One entry of index.bdmv", {
            "title": S("\"FirstPlayback\", \"TopMenu\" or the title number"),
            "object": Opt(U("HDMV: the movie object as stored")),
            "bdjo": Opt(S("BD-J: the BD-J object file")),
            "access_to_all": Opt(B("BD-J: the object may access every PlayList")),
            "PlayLists": A("PlayLists its object plays (immediate operands) or its BD-J object lists", PLAYLIST_REF)})),
        "objects": A("Movie objects", O("One movie object", {
            "object": U("Object number"),
            "PlayLists": A("PlayLists its commands play by an immediate operand", PLAYLIST_REF)})),
        "clip_uses": A("Each use of a clip by a PlayItem, an angle or a SubPlayItem", O("One use", {
            "PlayList": S("The PlayList file"),
            "PlayItem": Opt(U("PlayItem id")),
            "angle": Opt(U("Angle (1 and up; 0 is the PlayItem's own clip)")),
            "SubPath": Opt(U("SubPath id")),
            "SubPlayItem": Opt(U("SubPlayItem id")),
            "clip": S("The clip information file")}))}),
    "errors": A("Files that could not be read, or not in whole", O("One error", {
        "file": S("Path under the BDMV folder"), "message": S("What went wrong")}))})

DIFF = top("diff", "The structural difference of two BDMV folders or two files of one kind", {
    "equal": B("No difference at all, bytes included"),
    "changes": A("The differences", O("One difference", {
        "file": S("Path under the BDMV folder (or the file's name)"),
        "path": S("Field path inside the file's model, \"/\" between the steps; empty for a whole file"),
        "change": {"enum": ["changed", "added", "removed", "bytes"],
                   "description": "changed: a field's value; added/removed: a file or list element; bytes: bytes the model does not see"},
        "old": {"description": "The old value (absent for added)"},
        "new": {"description": "The new value (absent for removed)"},
        "new_path": S("The same field's path in the new model, when list elements before it were added or removed "
                      "(\"changed\" only; absent when it did not move)")}))})
for k in ("old", "new", "new_path"):
    DIFF["properties"]["changes"]["items"]["required"].remove(k)

SCHEMAS["disc"] = DISC
SCHEMAS["diff"] = DIFF
