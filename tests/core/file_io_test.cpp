// Writing output files over what is already there: a regular file is
// replaced, a link's target is replaced with the link kept, and a device or
// FIFO is written where it is, never replaced by a regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/file_io.h"
#include "support/test_paths.h"

using namespace navelo;
using navelo::test::readFile;
using navelo::test::TempDir;
using navelo::test::writeFile;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kNew = {'n', 'e', 'w', 0, 1, 2};

bool isCharacterDevice(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Every call writes through the same checks; both are tried on each target.
using Writer = Status (*)(const fs::path&, const fs::path&, std::span<const std::uint8_t>);
Status plainWrite(const fs::path& path, const fs::path&, std::span<const std::uint8_t> bytes) {
    return writeFileReplacing(path, bytes);
}
Status backupWrite(const fs::path& path, const fs::path& backup, std::span<const std::uint8_t> bytes) {
    return writeFileReplacingWithBackup(path, backup, bytes);
}
const std::pair<const char*, Writer> kWriters[] = {{"plain", plainWrite}, {"with backup", backupWrite}};

}  // namespace

TEST(FileWrite, ALinkIsFollowedItsTargetReplacedAndTheLinkKept) {
    for (const auto& [label, write] : kWriters) {
        SCOPED_TRACE(label);
        TempDir dir;
        fs::create_directory(dir / "real");
        writeFile(dir / "real" / "target.wav", {'o', 'l', 'd'});
        // A relative link through a second link: both stay links.
        fs::create_symlink("real/target.wav", dir / "first.wav");
        fs::create_symlink("first.wav", dir / "link.wav");
        ASSERT_TRUE(write(dir / "link.wav", dir / "link.wav.backup", kNew).ok());
        EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
        EXPECT_TRUE(fs::is_symlink(dir / "first.wav"));
        EXPECT_EQ(readFile(dir / "real" / "target.wav"), kNew);
        // The temporary file was made beside the target, and nothing is left of it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator{}), 1);
        if (std::string(label) == "with backup") {
            EXPECT_FALSE(fs::is_symlink(dir / "link.wav.backup"));
            EXPECT_EQ(readFile(dir / "link.wav.backup"), (Bytes{'o', 'l', 'd'}));
        }
    }
}

TEST(FileWrite, ADanglingLinkGetsItsTargetCreated) {
    TempDir dir;
    fs::create_symlink(dir / "missing.txt", dir / "link.txt");
    ASSERT_TRUE(writeFileReplacing(dir / "link.txt", kNew).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readFile(dir / "missing.txt"), kNew);
}

TEST(FileWrite, ALinkLoopIsAnErrorNotAHang) {
    TempDir dir;
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    const auto written = writeFileReplacing(dir / "a", kNew);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("Cannot"), std::string::npos) << written.error().message;
    EXPECT_TRUE(fs::is_symlink(dir / "a"));
}

TEST(FileWrite, AFifoWithAReaderIsWrittenInPlace) {
    for (const auto& [label, write] : kWriters) {
        SCOPED_TRACE(label);
        TempDir dir;
        const fs::path fifo = dir / "fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        Bytes got;
        // The reader opens without waiting and then reads until the writer closes.
        const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(readEnd, 0);
        // A writer of the test's own keeps the reader from seeing an end before
        // the writer under test has opened the FIFO; it is closed once that one is done.
        const int holdOpen = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(holdOpen, 0);
        std::thread reader([&got, readEnd] {
            ::fcntl(readEnd, F_SETFL, ::fcntl(readEnd, F_GETFL) & ~O_NONBLOCK);
            std::uint8_t buffer[256];
            ssize_t n;
            while ((n = ::read(readEnd, buffer, sizeof buffer)) > 0) got.insert(got.end(), buffer, buffer + n);
            ::close(readEnd);
        });
        // More than a pipe holds, so that the writer has to wait for the reader.
        Bytes big(200'000);
        for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
        const auto written = write(fifo, dir / "fifo.backup", big);
        ::close(holdOpen);
        reader.join();
        EXPECT_TRUE(written.ok()) << written.error().message;
        EXPECT_EQ(got, big);
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_FALSE(fs::exists(dir / "fifo.backup"));
        EXPECT_FALSE(fs::exists(dir / "fifo.navelo-write"));
    }
}

TEST(FileWrite, AFifoWithoutAReaderIsAnErrorAtOnce) {
    TempDir dir;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto written = writeFileReplacing(fifo, kNew);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, "Cannot write " + fifo.string() + ": no process is reading from it");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(FileWrite, DevicesAreWrittenNeverReplaced) {
    for (const auto& [label, write] : kWriters) {
        SCOPED_TRACE(label);
        TempDir dir;
        // Nodes of the null and full devices of our own, so that a fault can
        // never replace the system's; without the right to make them, the
        // system's are used where they are safe from a fault: when not root.
        fs::path null = dir / "null", full = dir / "full";
        if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
            ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
            if (::geteuid() == 0) GTEST_SKIP() << "no device nodes can be made here";
            null = "/dev/null";
            full = "/dev/full";
        }
        ASSERT_TRUE(write(null, dir / "null.backup", kNew).ok());
        EXPECT_TRUE(isCharacterDevice(null));
        EXPECT_FALSE(fs::exists(dir / "null.backup"));
        // A link to a device is followed to it.
        fs::create_symlink(null, dir / "discard");
        ASSERT_TRUE(write(dir / "discard", dir / "discard.backup", kNew).ok());
        EXPECT_TRUE(fs::is_symlink(dir / "discard"));
        EXPECT_TRUE(isCharacterDevice(null));
        const auto written = write(full, dir / "full.backup", kNew);
        ASSERT_FALSE(written.ok());
        EXPECT_EQ(written.error().message, "Cannot write " + full.string() + ": " + std::string(std::strerror(ENOSPC)));
        EXPECT_TRUE(isCharacterDevice(full));
    }
}

TEST(FileWrite, AFolderIsAnError) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    const auto folder = writeFileReplacing(dir / "folder", kNew);
    ASSERT_FALSE(folder.ok());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}
