// The spans of a BD-J object: each block, accessible PlayList and
// application, none for damaged input.
#include <gtest/gtest.h>

#include "bdjo/bdjo_spans.h"
#include "bdjo_fixture.h"
#include "support/span_checks.h"

using namespace navelo;
namespace fx = navelo::test::bdjo;

TEST(BdjoSpans, PlayListsAndApplications) {
    fx::File f;
    f.playLists = {"00005", "00007"};
    f.playListWord = static_cast<std::uint16_t>((2 << 5) | 0x18);
    fx::Application second;
    second.id = 0x4002;
    second.names = {{"eng", "Second"}, {"fra", "Deux"}};
    f.applications = {fx::Application{}, second};
    const auto bytes = fx::bytes(f);
    const FieldSpans spans = bdjoSpans(bytes);
    ASSERT_FALSE(spans.empty());
    const FieldSpan* table = spans.find("TableOfAccessiblePlayLists");
    ASSERT_NE(table, nullptr);
    const FieldSpan* pl = spans.find("TableOfAccessiblePlayLists/PlayList[1]");
    ASSERT_NE(pl, nullptr);
    // Each PlayList entry is 6 bytes long (checked on the next line), so PlayList[1] lies one
    // entry past PlayList[0], which begins 8 bytes into the table.
    EXPECT_EQ(pl->offset, table->offset + 8 + 6);
    EXPECT_EQ(pl->length, 6u);
    // The first five bytes of the entry are its name as text, here the second name in playLists.
    EXPECT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(pl->offset),
                          bytes.begin() + static_cast<std::ptrdiff_t>(pl->offset + 5)),
              "00007");
    const FieldSpan* a0 = spans.find("ApplicationManagementTable/application[0]");
    const FieldSpan* a1 = spans.find("ApplicationManagementTable/application[1]");
    ASSERT_TRUE(a0 && a1);
    // Application spans are contiguous: application[0] ends exactly where application[1] begins.
    EXPECT_EQ(a0->end(), a1->offset);
    // The application starts with its control code and type, then the organization id.
    EXPECT_EQ(bytes[a1->offset + 6], 0x40);
    EXPECT_EQ(bytes[a1->offset + 7], 0x02);
    test::expectConsistentSpans(spans, bytes.size(), "bdjo");

    // Looking the same path up through bdjoPlace must select the very span that bdjoSpans gave for
    // application[1].
    const SelectedPlace place = bdjoPlace(bytes, "BDJO/00000.bdjo", "ApplicationManagementTable/application[1]");
    EXPECT_FALSE(place.asSaved);
    ASSERT_NE(place.span(), nullptr);
    EXPECT_EQ(*place.span(), *a1);
}

TEST(BdjoSpans, DamagedInputHasNoSpans) {
    const auto bytes = fx::bytes(fx::File{});
    // n + 1 < bytes.size() keeps every prefix at least one byte short of the whole file; stepping
    // by 5 tries lengths 0, 5, 10 and so on, and each must yield no spans at all.
    for (std::size_t n = 0; n + 1 < bytes.size(); n += 5) {
        // Streaming n names the failing prefix length.
        EXPECT_TRUE(bdjoSpans(std::span(bytes).first(n)).empty()) << n;
    }
}
