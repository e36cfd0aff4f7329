#pragma once
// The terminal side of a run of cards: the events of every card (stationobserver.h) as
// lines on standard output and error, each prefixed with the card's port ("COM5: Checking
// device signature: OK!"), so that the cards' lines interleave but never mix; or, for a
// short job, held until the card has ended and then written together, in port order.
//
// On a terminal the cards' progress bars stand below the lines, one line per card within
// the terminal's width, and are redrawn in place; once a card's bar has started, its line
// shows what the card is doing when there is no bar to show (a wait, its result).
//
// The one card of a run without a port list prints by itself (cardlines.h): its screen only
// says a record that could not be written.

#include "station/stationobserver.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

class CardScreen : public StationObserver
{
public:
    // The cards' ports in the order their lines stand in; progress bars only when shown.
    CardScreen(const std::vector<wxString>& order, bool alone, bool linesTogether, bool showProgress);
    ~CardScreen() override;
    void cardEvent(const CardEvent& event) override;

private:
    void write(size_t card, std::FILE* stream, const wxString& text);
    void ended(size_t card);

    const bool m_alone;
    const bool m_together;
    std::mutex m_lock;
    std::vector<std::vector<std::pair<std::FILE*, wxString>>> m_held;
    std::vector<bool> m_ended;
    size_t m_next = 0;
};
