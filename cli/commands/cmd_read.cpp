// varnocfg-cli read: the card's model, serial number and eight workshop fields, as the
// window's "Read from board" reads them.
#include "card/workshopdata.h"
#include "card/workshoptexts.h"
#include "cli/commands/cardport.h"
#include "cli/commands.h"
#include "station/cardoutcome.h"
#include "cli/exitcodes.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/printing/interruptreport.h"
#include "cli/printing/output.h"
#include "cli/printing/terminaltext.h"
#include "cli/tracefile.h"
#include "cli/workshopjson/workshopjson.h"
#include "serial/platformport.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

// The card's outcome, and so its record, names what the card said it is.
class NotedIdentity : public WorkshopReadSink
{
public:
    NotedIdentity(WorkshopReadSink& sink, CardOutcome* outcome) : m_sink(sink), m_outcome(outcome) {}
    void identified(const wxString& model, const wxString& serial) override
    {
        if (m_outcome) {
            m_outcome->model = model;
            m_outcome->serial = serial;
        }
        m_sink.identified(model, serial);
    }
    void fieldRead(size_t index, const wxString& value) override { m_sink.fieldRead(index, value); }

private:
    WorkshopReadSink& m_sink;
    CardOutcome* m_outcome;
};

// As text, each value is printed the moment it arrives: an absent card takes 1.5 s a
// field to give up on, and the technician should see how far the read got.
class TextSink : public WorkshopReadSink
{
public:
    TextSink()
        : m_labels{_("Model:"), _("Serial Number:")}
    {
        for (size_t i = 0; i < kWorkshopFieldCount; ++i)
            m_width = std::max(m_width, wxString(workshopFieldName(i)).length());
        for (const wxString& label : m_labels)
            m_width = std::max(m_width, label.length());
    }

    void identified(const wxString& model, const wxString& serial) override
    {
        line(m_labels[0], model);
        line(m_labels[1], serial);
    }
    void fieldRead(size_t index, const wxString& value) override { line(workshopFieldName(index), value); }

private:
    void line(const wxString& label, const wxString& value) const
    {
        printText(label + wxString(' ', m_width + 2 - label.length()) + visibleText(value) + "\n");
    }

    wxString m_labels[2];
    size_t m_width = 0;
};

// JSON is printed only once the card has answered every field, so that a pipe into
// "write --from -" never carries a half-read card.
class JsonSink : public WorkshopReadSink
{
public:
    void identified(const wxString& model, const wxString& serial) override
    {
        m_model = model;
        m_serial = serial;
    }
    void fieldRead(size_t index, const wxString& value) override { m_fields[index] = value; }

    wxString text() const { return workshopJson(m_model, m_serial, m_fields); }

private:
    wxString m_model;
    wxString m_serial;
    WorkshopFields m_fields;
};

wxString unknownArgument(const std::vector<wxString>& arguments)
{
    return wxString::Format(_("read: unknown argument \"%s\"."), arguments.front()) + " " + helpHint();
}

} // namespace

int checkReadCards(const CliContext& context, std::vector<wxString>&, wxString& problem)
{
    if (context.options.arguments.empty())
        return exitSuccess;
    problem = unknownArgument(context.options.arguments);
    return exitUsage;
}

int runRead(CliContext& context, const std::vector<wxString>& arguments)
{
    if (!arguments.empty()) {
        reportError(unknownArgument(arguments));
        return exitUsage;
    }
    if (const int traced = startTrace(context, {}); traced != exitSuccess)
        return traced;
    PlatformPort port(nullptr, context.installation.portNames());
    if (const int opened = openCardPort(context, port); opened != exitSuccess)
        return opened;

    TextSink text;
    JsonSink json;
    NotedIdentity sink(context.options.json ? static_cast<WorkshopReadSink&>(json) : text, context.outcome);
    if (!readWorkshopFields(port, sink, &interruption())) {
        if (interrupted()) {
            reportInterruption(_("the card was not read to the end."));
            return exitCommunication;
        }
        reportError(readFailedMessage());
        return exitCommunication;
    }
    if (context.options.json)
        printText(json.text());
    return exitSuccess;
}
