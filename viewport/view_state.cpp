// The view's record, and its reset to the values of program start.
#include "viewport/view_state.h"

ViewState view;
TextMatch page_highlight;

void reset_view() {
    view = ViewState{};
    page_highlight = TextMatch{};
}
