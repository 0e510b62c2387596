// The code page through DOS: the display shows every byte in it and the
// keyboard types its characters as its bytes.
#include "console/console.h"
#include "platform/pc/dos_console.h"

void select_code_page(int16_t number) { dos_set_global_code_page(static_cast<uint16_t>(number)); }
