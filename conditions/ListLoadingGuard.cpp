#include "conditions/ListLoadingGuard.h"

#include "store/AppState.h"

// A loader called inside another keeps the outer one's guard set.
ListLoadingGuard::ListLoadingGuard(AppState &state) : m_state(state), m_previous(state.ListLoading)
{
    m_state.ListLoading = true;
}

ListLoadingGuard::~ListLoadingGuard() { m_state.ListLoading = m_previous; }
