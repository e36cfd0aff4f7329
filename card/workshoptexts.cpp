/*
 * Supplies the wording for the results of port, read and write operations. Each function looks its
 * text up through _() at the call, so the string follows the language in force at that moment.
 */
#include "card/workshoptexts.h"

#include <wx/intl.h>

wxString portNotAvailableStatus()
{
    return _("Communication port not available!");
}

wxString portNotAvailableMessage()
{
    return _("Error connecting to the electronic card!\nCommunication port not available.");
}

wxString readFailedStatus()
{
    return _("Error connecting to the electronic card!");
}

wxString readFailedMessage()
{
    // The adjacent literals join before the lookup, so both lines with their break form one
    // translation key.
    return _("Error connecting to the electronic card!\n"
             "Check that the card is powered on and connected to the serial cable.");
}

wxString readSucceededStatus()
{
    return _("Data successfully read");
}

wxString writeFailedMessage()
{
    return _("Error sending data to the electronic card!\n"
             "Check that the card is powered on and connected to the serial cable.");
}

wxString writeSucceededMessage()
{
    return _("Configuration data successfully sent.");
}

wxString communicationErrorCaption()
{
    return _("Communication error");
}

wxString writeSucceededCaption()
{
    return _("Uploading data to VARNO card");
}
