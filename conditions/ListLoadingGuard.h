#pragma once
// Sets the list-loading guard for the time code fills the condition pages from
// the store, and puts back what it was when that code ends, also by an error:
// a guard left set would make every list and check box of the pages stop
// storing the user's changes.

struct AppState;

class ListLoadingGuard {
public:
    explicit ListLoadingGuard(AppState &state);
    ~ListLoadingGuard();
    ListLoadingGuard(const ListLoadingGuard &) = delete;
    ListLoadingGuard &operator=(const ListLoadingGuard &) = delete;

private:
    AppState &m_state;
    bool m_previous;
};
