// Directory search with DOS wildcards and attributes, and the packed DOS date and time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Types.h"

// Directory search.
inline constexpr Byte AttrReadOnly = 0x01, AttrHidden = 0x02, AttrSystem = 0x04, AttrVolume = 0x08,
                      AttrDirectory = 0x10, AttrArchive = 0x20, AttrAnyFile = 0x3F;
struct SearchRec {
    CountedString Name;
    std::int64_t Size = 0;
    std::int32_t Time = 0;  // packed DOS date and time
    Byte Attr = 0;
    // The listing being walked.
    std::vector<SearchRec> Pending;
};
// Returns 0 when an entry was found, 18 when none is (left). The mask is a DOS wildcard
// pattern (*, ?) after a directory part; entries are matched case-sensitively.
int FindFirst(const CountedString& mask, Byte attributes, SearchRec& rec);
int FindNext(SearchRec& rec);

struct DateTime {
    int Year, Month, Day, Hour, Min, Sec;
};
DateTime UnpackTime(std::int32_t packed);
std::int32_t PackTime(const DateTime& dt);
