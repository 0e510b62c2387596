// The view's record, and its reset to the values of program start.
#include "viewport/view_state.h"

ViewState view;
const char* page_highlight = nullptr;

void reset_view() {
    view = ViewState{};
    page_highlight = nullptr;
}
