#include "station/cardreport.h"

void CardReport::print(const wxString& text)
{
    m_partial += text;
    while (m_partial.Contains("\n")) {
        const wxString line = m_partial.BeforeFirst('\n');
        m_partial = m_partial.AfterFirst('\n');
        m_lastLine = line;
        emit(CardEvent::Kind::line, line);
    }
}

void CardReport::error(const wxString& message)
{
    m_lastError = oneLine(message);
    emit(CardEvent::Kind::error, message);
}

void CardReport::progress(uint64_t done, uint64_t total, const wxString& rendering)
{
    CardEvent event;
    event.kind = CardEvent::Kind::progress;
    event.card = m_card;
    event.port = m_outcome.port;
    event.done = done;
    event.total = total;
    event.text = rendering;
    m_observer.cardEvent(event);
}

void CardReport::state(SocketState state)
{
    CardEvent event;
    event.kind = CardEvent::Kind::state;
    event.card = m_card;
    event.port = m_outcome.port;
    event.state = state;
    event.device = m_outcome.device;
    // A card's port is there while the card works on it.
    event.present = true;
    event.stableName = m_outcome.stableName;
    m_observer.cardEvent(event);
}

void CardReport::flush()
{
    if (m_partial.empty())
        return;
    m_lastLine = m_partial;
    emit(CardEvent::Kind::line, m_partial);
    m_partial.clear();
}

void CardReport::notePrinted(const wxString& text)
{
    m_shown += text;
    if (m_shown.Contains("\n")) {
        m_lastLine = m_shown.BeforeLast('\n').AfterLast('\n');
        m_shown = m_shown.AfterLast('\n');
    }
}

void CardReport::noteError(const wxString& message)
{
    m_lastError = oneLine(message);
}

wxString CardReport::lastWords() const
{
    return !m_lastError.empty() ? m_lastError : m_lastLine;
}

void CardReport::emit(CardEvent::Kind kind, const wxString& text)
{
    CardEvent event;
    event.kind = kind;
    event.card = m_card;
    event.port = m_outcome.port;
    event.text = text;
    m_observer.cardEvent(event);
}

wxString oneLine(const wxString& text)
{
    wxString line = wxString(text).Trim();
    line.Replace("\n", " ");
    return line;
}
