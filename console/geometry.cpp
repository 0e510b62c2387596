// The screen geometry from the BIOS data area.
#include <algorithm>

#include "console/console.h"
#include "platform/pc/bios_data_area.h"
#include "platform/pc/pc.h"

void get_screen_geometry(int16_t& video_mode, int16_t& last_row, int16_t& columns) {
    video_mode = peek8(bda_segment, bda_video_mode);
    // A BIOS that keeps no row count leaves 0 there and drives 25 rows; any
    // other value is the real last row, also on a terminal of fewer rows.
    const uint8_t kept_last_row = peek8(bda_segment, bda_last_row);
    last_row = kept_last_row == 0 ? int16_t{24} : int16_t{kept_last_row};
    // The whole word: a terminal may be wider than 255 columns, and its low
    // byte alone would pass for a small screen.
    columns = static_cast<int16_t>(std::min<int>(peek16(bda_segment, bda_columns), 0x7FFF));
}
