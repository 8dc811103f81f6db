// What the verbs do with their arguments before any work: numbers outside
// their range, output names that are links, FIFOs or devices, output folders
// under a folder that is not there, and menu inputs without an IG stream.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Puts the CLI executable's path ahead of the arguments and runs it, returning its exit status,
// stdout and stderr.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

using Bytes = std::vector<std::uint8_t>;

const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

// Each case must fail as a usage error, exit status 2, before any work: stderr starts with the
// case's message and stdout stays empty.
TEST(ArgumentsCli, NumbersOutsideTheirRangeAreUsageErrors) {
    TempDir dir;
    const std::string s = kSample.string(), out = (dir / "x").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;  // the start of stderr
    };
    // The bounds differ by argument: AFTER also accepts -1, OBJECT stops at 65534, and --max-steps
    // runs to 2^64 − 1, so -1 there is refused rather than wrapped. A 20-digit OBJECT and '1x' are
    // refused too, the latter with the "not a whole number" wording.
    const Case cases[] = {
        {{"sound", "export", s, "-2", "-o", out}, "ENTRY: -2 is out of range: a whole number from 0 to 254\n"},
        {{"sound", "export", s, "255", "-o", out}, "ENTRY: 255 is out of range: a whole number from 0 to 254\n"},
        {{"sound", "import", s, "-2", out}, "AFTER: -2 is out of range: a whole number from -1 to 254\n"},
        {{"run", s, "-1"}, "OBJECT: -1 is out of range: a whole number from 0 to 65534\n"},
        {{"run", s, "99999999999999999999"}, "OBJECT: 99999999999999999999 is out of range: a whole number from 0 to 65534\n"},
        {{"run", s, "0", "--max-steps", "-1"}, "--max-steps: -1 is out of range: a whole number from 0 to 18446744073709551615\n"},
        {{"export-program", s, "-3", "-o", out}, "OBJECT: -3 is out of range: a whole number from 0 to 65534\n"},
        {{"menu", "render", s, "00006", "1400", "--page", "-1", "-o", out}, "--page: -1 is out of range: a whole number from 0 to 254\n"},
        {{"menu", "run", s, "00006", "1400", "--page", "1x"}, "--page: '1x' is not a whole number from 0 to 254\n"},
        {{"menu", "run", s, "00006", "1400", "--page", "0", "--max-steps", "-5"},
         "--max-steps: -5 is out of range: a whole number from 0 to 18446744073709551615\n"},
        {{"menu", "effects", s, "00006", "1400", "--page", "256", "--in", "-o", out}, "--page: 256 is out of range: a whole number from 0 to 254\n"},
        {{"menu", "object", s, "00006", "1400", "zz", "0", "-o", out},
         "ERROR: OBJECT is a hexadecimal id from 0000 to FFFF and PALETTE one from 00 to FF"},
    };
    for (const auto& c : cases) {
        const auto r = cli(c.args);
        EXPECT_EQ(r.status, 2) << c.message << r.err;
        // rfind with position 0 only tries a match at the start, so this is a starts-with test.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Every case names the same output path, so its absence shows that no verb created it.
    EXPECT_FALSE(fs::exists(out));
}

TEST(ArgumentsCli, OutputFoldersAreMadeOneLevelOnly) {
    TempDir dir;
    const std::string s = kSample.string();
    // The output folder frames is one level under dir/no, which does not exist.
    const fs::path deep = dir / "no" / "frames";
    const auto effects = cli({"menu", "effects", s, "00006", "1400", "--page", "0", "--in", "-o", deep.string()});
    EXPECT_EQ(effects.status, 1);
    EXPECT_EQ(effects.err, "ERROR: Cannot create the output folder " + deep.string() + ": " + (dir / "no").string() +
                               " does not exist\n");
    // resave must refuse the same two-level path and must not create the missing parent either.
    const auto resave = cli({"resave", (kSample / "index.bdmv").string(), "-o", deep.string()});
    EXPECT_EQ(resave.status, 1);
    EXPECT_FALSE(fs::exists(dir / "no"));
    // One missing level is made.
    const auto made = cli({"resave", (kSample / "index.bdmv").string(), "-o", (dir / "out").string()});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(dir / "out" / "index.bdmv"));
}

// Writes into a FIFO while a thread reads it whole.
struct FifoReader {
    explicit FifoReader(const fs::path& fifo) {
        // Opening a FIFO for reading with O_NONBLOCK returns at once even while no writer has it
        // open; a blocking open would wait here until the CLI, started only after this
        // constructor, opened it.
        fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        reader = std::thread([this] {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            std::uint8_t buffer[4096];
            ssize_t n;
            // A writer that has not opened yet reads as an end: wait for the first bytes.
            while ((n = ::read(fd, buffer, sizeof buffer)) >= 0) {
                // An end of file before any bytes, while finish has not been called, means the CLI
                // has not opened the FIFO yet, so it polls again after 1 ms; after bytes have
                // arrived, an end means the writer closed.
                if (n == 0) {
                    if (!got.empty() || done) break;
                    ::usleep(1000);
                    continue;
                }
                got.insert(got.end(), buffer, buffer + n);
            }
            ::close(fd);
        });
    }
    // Must be called before destruction: the thread captures this, and a still joinable
    // std::thread ends the program when destroyed. got is read only after join, so the two threads
    // never touch it at once.
    std::vector<std::uint8_t> finish() {
        // Stops the wait when the CLI wrote nothing, so join cannot hang on an empty FIFO.
        done = true;
        reader.join();
        return got;
    }
    int fd = -1;
    // Atomic because the test thread sets it while the reader thread polls it.
    std::atomic<bool> done{false};
    std::vector<std::uint8_t> got;
    std::thread reader;
};

TEST(ArgumentsCli, OutputsThatAreLinksFifosOrDevicesAreWrittenNotReplaced) {
    TempDir dir;
    const std::string s = kSample.string();
    // Devices of our own, so that a fault cannot replace the system's.
    const fs::path null = dir / "mynull", full = dir / "myfull";
    // Major 1 with minors 3 and 7 are the Linux null and full devices. mknod of a character device
    // usually needs privileges; if either call fails, devices is false and the device checks below
    // are skipped.
    const bool devices = ::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                         ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The link is relative and dangling: real.wav, beside it, does not exist until a verb writes
    // through the link.
    fs::create_symlink("real.wav", dir / "link.wav");

    struct Verb {
        const char* name;
        std::vector<std::string> args;  // -o follows
    };
    const Verb verbs[] = {
        {"menu run", {"menu", "run", s, "00006", "1400", "--page", "0"}},
        {"sound export", {"sound", "export", s, "0"}},
        {"chapters export", {"chapters", "export", s, "00001"}},
    };
    for (const auto& v : verbs) {
        SCOPED_TRACE(v.name);
        auto to = [&v](const fs::path& target) {
            auto args = v.args;
            args.push_back("-o");
            args.push_back(target.string());
            return cli(args);
        };
        // The FIFO, read by a thread: it gets the bytes and stays a FIFO.
        FifoReader reader(dir / "fifo");
        const auto viaFifo = to(dir / "fifo");
        // Called after the CLI has exited and closed its end, so the thread sees bytes followed by
        // an end and stops.
        const auto got = reader.finish();
        EXPECT_EQ(viaFifo.status, 0) << viaFifo.err;
        EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
        EXPECT_FALSE(got.empty());
        // Nobody reading: an error at once.
        const auto unread = to(dir / "fifo");
        EXPECT_EQ(unread.status, 1);
        EXPECT_NE(unread.err.find("no process is reading from it"), std::string::npos) << unread.err;
        // The link is kept, its target written with what the FIFO got.
        fs::remove(dir / "real.wav");
        const auto viaLink = to(dir / "link.wav");
        EXPECT_EQ(viaLink.status, 0) << viaLink.err;
        EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
        // The file written through the link holds the same bytes the FIFO got, so the output does
        // not depend on the kind of target.
        EXPECT_EQ(readFile(dir / "real.wav"), got);
        if (devices) {
            // Writing into the null device succeeds; writing into the full device fails with
            // ENOSPC, reported with status 1.
            EXPECT_EQ(to(null).status, 0);
            const auto intoFull = to(full);
            EXPECT_EQ(intoFull.status, 1);
            EXPECT_NE(intoFull.err.find("Cannot write " + full.string() + ": No space left on device"), std::string::npos)
                << intoFull.err;
            struct stat st {};
            // lstat does not follow links, so these show that both names are still character
            // devices and were not replaced by regular files.
            EXPECT_TRUE(::lstat(null.c_str(), &st) == 0 && S_ISCHR(st.st_mode));
            EXPECT_TRUE(::lstat(full.c_str(), &st) == 0 && S_ISCHR(st.st_mode));
        }
    }
}

TEST(ArgumentsCli, EveryMenuVerbRefusesAStreamWithoutAnInteractiveComposition) {
    TempDir dir;
    const std::string s = kSample.string();
    const Bytes clip = readFile(kSample / "STREAM" / "00006.m2ts");
    // The first 100 bytes of a real clip, shorter than one 192-byte packet of an m2ts file.
    writeFile(dir / "short.m2ts", Bytes(clip.begin(), clip.begin() + 100));
    // 5000 bytes of the letter a, with no packet structure at all.
    writeFile(dir / "text.m2ts", Bytes(5000, 'a'));
    struct Input {
        std::vector<std::string> args;
        const char* message;
    };
    // An empty message marks an input that does not exist; the expected error is then chosen from
    // the argument count below.
    const Input inputs[] = {
        {{s, "00006", "1401"}, "ERROR: Not an IGS\n"},  // a PID the stream does not carry
        {{(dir / "short.m2ts").string(), "1400"}, "ERROR: Not an IGS\n"},
        {{(dir / "text.m2ts").string(), "1400"}, "ERROR: Not an IGS\n"},
        {{s, "00077", "1400"}, ""},
        {{(dir / "none.m2ts").string(), "1400"}, ""},
    };
    const std::string missingClip = "ERROR: Clip 00077 is missing: " + (kSample / "STREAM" / "00077.m2ts").string() + " does not exist\n";
    const std::string missingFile = "ERROR: The file " + (dir / "none.m2ts").string() + " does not exist\n";
    const std::string png = (dir / "x.png").string();
    // Each verb's leading words, then the arguments that follow the input.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> verbs = {
        {{"show", "ig"}, {}},
        {{"menu", "object"}, {"0", "0", "-o", png}},
        {{"menu", "render"}, {"--page", "0", "-o", png}},
        {{"menu", "run"}, {"--page", "0"}},
        {{"menu", "effects"}, {"--page", "0", "--in", "-o", (dir / "frames").string()}},
    };
    for (const auto& [verb, tail] : verbs) {
        for (const auto& in : inputs) {
            std::vector<std::string> args = verb;
            args.insert(args.end(), in.args.begin(), in.args.end());
            args.insert(args.end(), tail.begin(), tail.end());
            const auto r = cli(args);
            // Three input arguments (folder, clip, PID) mean a missing clip and two (file, PID) a
            // missing file; e.g. {s, "00077", "1400"} expects the message naming
            // STREAM/00077.m2ts.
            const std::string expected = *in.message ? in.message : in.args.size() == 3 ? missingClip : missingFile;
            // verb[1] is the second word, such as "ig" or "render", enough to tell the verbs
            // apart.
            EXPECT_EQ(r.status, 1) << verb[1] << " " << in.args[0];
            EXPECT_EQ(r.err, expected) << verb[1] << " " << in.args[0];
            EXPECT_TRUE(r.out.empty()) << r.out;
        }
    }
    // Neither menu object nor menu render wrote the PNG for any input.
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace
