/*
 * Holds the focused window weakly, so one destroyed meanwhile is skipped.
 */
#include "gui/keepfocus.h"

KeepFocus::KeepFocus() : m_focus(wxWindow::FindFocus())
{
}

KeepFocus::~KeepFocus()
{
    if (m_focus && m_focus->IsEnabled() && m_focus->IsShownOnScreen())
        m_focus->SetFocus();
}
