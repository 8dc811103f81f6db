#pragma once
// Checks every kind's spans share: each lies inside the file, a place lies
// inside the place its path names as its parent, and two spans either nest or
// do not overlap at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/field_span.h"

namespace navelo::test {

inline std::string parentPath(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

inline void expectConsistentSpans(const FieldSpans& spans, std::uint64_t fileSize, const std::string& what) {
    for (const FieldSpan& s : spans.all()) {
        EXPECT_LE(s.end(), fileSize) << what << ": " << s.path;
        // The nearest recorded place above holds it.
        std::string up = parentPath(s.path);
        while (!up.empty() && !spans.find(up)) up = parentPath(up);
        if (!up.empty()) {
            const FieldSpan* p = spans.find(up);
            EXPECT_TRUE(p->offset <= s.offset && s.end() <= p->end()) << what << ": " << s.path << " outside " << up;
        }
    }
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            const FieldSpan& a = spans.all()[i];
            const FieldSpan& b = spans.all()[j];
            EXPECT_NE(a.path, b.path) << what << ": recorded twice";
            if (a.length == 0 || b.length == 0) continue;
            const bool apart = a.end() <= b.offset || b.end() <= a.offset;
            const bool nested = (a.offset <= b.offset && b.end() <= a.end()) || (b.offset <= a.offset && a.end() <= b.end());
            EXPECT_TRUE(apart || nested) << what << ": " << a.path << " and " << b.path << " overlap";
        }
    }
}

}  // namespace navelo::test
