// The platform layer: status of large files, the textual absolute path,
// whole-file reading of files whose size the system does not report, and
// writes that fail only when the data is flushed.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/memory.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("ovarn-platform-" + std::to_string(platform_getpid()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

TEST(PlatformStat, SizeIsExactAtAndBeyond2To31Bytes) {
    TempDir dir;
    const uintmax_t SIZES[] = {(uintmax_t{1} << 31) - 1, uintmax_t{1} << 31, (uintmax_t{1} << 32) + 7};
    for (uintmax_t size : SIZES) {
        fs::path file = dir.path / "sparse";
        std::ofstream{file};
        fs::resize_file(file, size);  // sparse: no blocks are written
        PlatformStat st;
        ASSERT_TRUE(platform_stat(file.c_str(), &st));
        EXPECT_EQ(st.size, static_cast<int64_t>(size));
        EXPECT_FALSE(st.is_dir);
    }
    PlatformStat st;
    ASSERT_TRUE(platform_stat(dir.path.c_str(), &st));
    EXPECT_TRUE(st.is_dir);
    EXPECT_FALSE(platform_stat((dir.path / "missing").c_str(), &st));
}

TEST(PlatformAbsolutePath, IsTextual) {
    char cwd[4096];
    ASSERT_TRUE(platform_getcwd(cwd, sizeof cwd));
    const std::string here = cwd;
    struct Case {
        const char* path;
        std::string absolute;
    };
    const Case CASES[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b/", "/a/b"},  // "." and the trailing separator are dropped
        {"//x//y", "/x/y"},
        {"/..", "/"},  // nothing above the root
        {"/a/b/../../..", "/"},
        {"/", "/"},
        {"a/../b", here + "/b"},  // need not exist
        {".", here},
        {"", here},
        {"x/./y/..", here + "/x"},
    };
    for (const Case& c : CASES) {
        char out[4096];
        ASSERT_TRUE(platform_absolute_path(c.path, out, sizeof out)) << c.path;
        EXPECT_EQ(out, c.absolute) << c.path;
    }
}

TEST(PlatformAbsolutePath, RefusesResultsLongerThanTheBuffer) {
    char out[4096];
    std::string longest = "/" + std::string(4094, 'a');  // 4095 bytes: fits
    ASSERT_TRUE(platform_absolute_path(longest.c_str(), out, sizeof out));
    EXPECT_EQ(out, longest);
    std::string too_long = longest + "b";
    EXPECT_FALSE(platform_absolute_path(too_long.c_str(), out, sizeof out));
    // Only the final form counts: a component far past the limit that ".."
    // removes again leaves a short result.
    std::string shortened = "/" + std::string(9000, 'a') + "/../b";
    ASSERT_TRUE(platform_absolute_path(shortened.c_str(), out, sizeof out));
    EXPECT_EQ(out, std::string("/b"));
}

TEST(PlatformReadFile, ReadsToTheEndWhateverTheReportedSize) {
    int64_t length = -1;
    // /proc files report size 0 but have content.
    char* text = platform_read_file("/proc/self/status", INT32_MAX, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(length, 0);
    EXPECT_EQ(std::string(text, 5), "Name:");
    EXPECT_EQ(text[length], 0);
    heap_free(text);
}

TEST(PlatformReadFile, FailsForDirectoriesMissingFilesAndOverlongContent) {
    TempDir dir;
    int64_t length = 0;
    EXPECT_EQ(platform_read_file(dir.path.c_str(), INT32_MAX, &length), nullptr);
    EXPECT_EQ(platform_read_file((dir.path / "missing").c_str(), INT32_MAX, &length), nullptr);
    fs::path file = dir.path / "ten";
    std::ofstream{file} << "0123456789";
    EXPECT_EQ(platform_read_file(file.c_str(), 9, &length), nullptr);
    char* text = platform_read_file(file.c_str(), 10, &length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(length, 10);
    heap_free(text);
    // Content that is not a regular file is measured as it arrives.
    EXPECT_EQ(platform_read_file("/proc/self/status", 4, &length), nullptr);
}

TEST(PlatformWriteFile, ReportsWritesThatCannotBeStored) {
    EXPECT_FALSE(platform_write_file("/dev/full", "x", 1, false));
    EXPECT_FALSE(platform_write_file("/dev/full", "x", 1, true));
    TempDir dir;
    EXPECT_FALSE(platform_write_file((dir.path / "no" / "such").c_str(), "x", 1, false));
    fs::path file = dir.path / "f";
    EXPECT_TRUE(platform_write_file(file.c_str(), "ab\0c", 4, false));
    EXPECT_TRUE(platform_write_file(file.c_str(), "d", 1, true));
    EXPECT_EQ(fs::file_size(file), 5u);
}

}  // namespace
