/*
 * Builds the main window from the top down: frame, menus, notebook with its two pages, sizers,
 * status bar and, last, the event bindings. The page functions create the controls and arrange
 * them in nested sizers, leaving the pointers in members that frmMain uses to show texts and
 * switch buttons. The bindings name this class's virtual handlers, so an event runs frmMain's
 * override as long as that part of the object exists. Controls belong to their parent window and
 * sizers to the window or sizer that holds them, so nothing here is deleted by hand.
 */
#include "gui/frmMainClass.h"

#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

// wxFLP_CHANGE_DIR moves the program's working directory to the folder of the chosen file, so a
// relative path used afterwards resolves against that folder.
constexpr long kFirmwarePickerStyle = wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_CHANGE_DIR | wxFLP_USE_TEXTCTRL;
// The four flags are 0x0400 (open), 0x2000 (must exist), 0x4000 (change dir) and 0x0002 (text
// box), together 0x6402. Adding or dropping a flag stops the build until this number is changed
// too.
static_assert(kFirmwarePickerStyle == 0x6402, "the picker's style must stay open/must-exist/change-dir/text");

// The size is in points, which already follow the display's resolution; passing it through FromDIP
// would scale it twice.
wxFont boldFont(int pointSize)
{
    return wxFont(pointSize, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false,
                  wxEmptyString);
}

// A menu label carries its accelerator after a tab; the accelerator text is never translated.
wxString menuLabel(const wxString& translated, const char* accelerator)
{
    // wxWidgets takes what follows the tab as the shortcut: "Language" with "CTRL-L" shows the
    // label and also makes Ctrl+L trigger the item. A null accelerator returns the bare label.
    return accelerator ? translated + wxT('\t') + wxString(accelerator) : translated;
}

wxStaticText* newLabel(wxWindow* parent, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    // A width of -1 turns wrapping off, so the label keeps its text on one line unless the text
    // has line breaks of its own.
    label->Wrap(-1);
    return label;
}

}  // namespace

// The base wxFrame is default-constructed, so no native window exists until Create has run; the
// menus, controls and status bar all need it as their parent. The later steps depend on each other
// as well: the pages need the notebook, the frame's sizer needs the filled notebook, and the
// bindings need the controls.
frmMainClass::frmMainClass(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, title, pos, size, style);
    // Default sizes set neither a minimum nor a maximum for the frame.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    buildMenus();

    m_bmpLogo = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0);
    // Sizes in pixels are those of a 96-dpi screen; FromDIP scales them with the display
    // (Windows at 150 % scaling), as the fonts are scaled.
    m_bmpLogo->SetMaxSize(FromDIP(wxSize(100, 35)));

    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(-1, -1), wxNB_TOP);
    buildWorkshopPage();
    // This page is added first and selected. Handlers are not bound yet, so page events raised
    // while the notebook is being filled do not reach them. OnPageChanged recognises a page by its
    // window id, not by its index.
    m_notebook->AddPage(m_panelWorkshop, _("Workshop data"), true);
    buildFirmwarePage();
    m_notebook->AddPage(m_panelFirmware, _("Firmware update"), false);

    assembleFrame();
    // Pane 0 carries the messages, pane 1 the name of the port in use.
    m_statusBar = CreateStatusBar(2, 0, wxID_ANY);
    Centre(wxBOTH);
    // Must stay last: it dereferences the control pointers, which have no value before the build
    // functions have run.
    bindHandlers(true);
}

frmMainClass::~frmMainClass()
{
    // The child controls are still alive here, as the base class destructors delete them later.
    // Unbinding first keeps events raised during that teardown from calling into an object that is
    // already gone.
    bindHandlers(false);
}

// The last text of each item is its help line, which the frame shows in the status bar while the
// item is highlighted. The ids matter beyond this function: bindHandlers ties them to handlers,
// and frmMain switches the port item on and off by its id.
void frmMainClass::buildMenus()
{
    m_menubar = new wxMenuBar(0);

    m_menuSetup = new wxMenu();
    m_menuSetup->Append(new wxMenuItem(m_menuSetup, ID_MENU_LANGUAGE, menuLabel(_("Language"), "CTRL-L"),
                                       _("Change application language"), wxITEM_NORMAL));
    m_menuSetup->Append(new wxMenuItem(m_menuSetup, ID_MENU_COMMPORT,
                                       menuLabel(_("Communication port"), nullptr),
                                       _("Select communication port"), wxITEM_NORMAL));
    m_menuSetup->AppendSeparator();
    m_menuSetup->Append(new wxMenuItem(m_menuSetup, ID_MENU_EXIT, menuLabel(_("Exit"), "ALT-F4"),
                                       _("Closes the application"), wxITEM_NORMAL));
    m_menubar->Append(m_menuSetup, _("Setup"));

    m_menuHelp = new wxMenu();
    m_menuHelp->Append(new wxMenuItem(m_menuHelp, ID_MENU_ABOUT, menuLabel(_("About..."), "F1"),
                                      _("Application informations"), wxITEM_NORMAL));
    m_menuHelp->Append(new wxMenuItem(m_menuHelp, ID_MENU_GUIDE, menuLabel(_("User guide"), nullptr),
                                      _("Opens the user guide in the web browser"), wxITEM_NORMAL));
    m_menubar->Append(m_menuHelp, _("Help"));

    // The frame owns the bar from here on, the bar its menus and the menus their items.
    SetMenuBar(m_menubar);
}

// Needs m_panelWorkshop to be set already. The id must be the fixed one for that position, because
// frmMain finds fields by id as well as by pointer.
wxTextCtrl* frmMainClass::addWorkshopField(wxWindowID id)
{
    auto* field = new wxTextCtrl(m_panelWorkshop, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    field->SetMaxLength(24);
    field->SetFont(boldFont(12));
    return field;
}

void frmMainClass::buildWorkshopPage()
{
    m_panelWorkshop = new wxPanel(m_notebook, ID_PANEL_WORKSHOP, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL);
    // The order in which the controls are created below is also the order in which the Tab key
    // visits them; moving a line changes the keyboard path even when the layout stays the same.
    wxPanel* page = m_panelWorkshop;

    m_lblModel = newLabel(page, _("Model:"));
    m_txtModel = newLabel(page, wxEmptyString);
    m_txtModel->SetFont(boldFont(11));
    m_lblSerial = newLabel(page, _("Serial Number:"));
    m_txtSerial = newLabel(page, wxEmptyString);
    m_txtSerial->SetFont(boldFont(11));
    m_lblName = newLabel(page, _("Name (max 24 chars):"));
    m_editName = addWorkshopField(ID_EDIT_NAME);
    m_lblAddress = newLabel(page, _("Address (max 24 chars per field):"));
    m_editAddress1 = addWorkshopField(ID_EDIT_ADDRESS1);
    // The ids run on without a gap: 1006 + 1 to 1006 + 3 give 1007 to 1009, and ID_EDIT_ADDRESS5
    // is 1010. OnCommPortMenu loops from the name (1005) to 1010 and relies on this.
    m_editAddress2 = addWorkshopField(ID_EDIT_ADDRESS1 + 1);
    m_editAddress3 = addWorkshopField(ID_EDIT_ADDRESS1 + 2);
    m_editAddress4 = addWorkshopField(ID_EDIT_ADDRESS1 + 3);
    m_editAddress5 = addWorkshopField(ID_EDIT_ADDRESS5);
    m_lblInternet = newLabel(page, _("Internet address (max 24 chars per field):"));
    m_editInternet1 = addWorkshopField(ID_EDIT_INTERNET1);
    m_editInternet2 = addWorkshopField(ID_EDIT_INTERNET2);

    m_btnRead = new wxButton(page, wxID_ANY, _("Read from board"), wxDefaultPosition, wxDefaultSize, 0);
    // Stays off until openCommPort has opened the port; a failed attempt switches it off again.
    m_btnRead->Enable(false);
    m_btnRead->SetToolTip(_("Read fields data from the connected board"));
    // Unlike the other three buttons this one starts enabled, so it can be used before a port is
    // open.
    m_btnRestore = new wxButton(page, wxID_ANY, _("Restore from template"), wxDefaultPosition,
                                wxDefaultSize, 0);
    m_btnRestore->SetToolTip(_("Restore template fields data"));
    m_btnSave = new wxButton(page, wxID_ANY, _("Save as template"), wxDefaultPosition, wxDefaultSize,
                             wxBORDER_NONE);
    m_btnSave->Enable(false);
    m_btnSave->SetToolTip(_("Save current fields value as template"));
    m_btnWrite = new wxButton(page, wxID_ANY, _("Write to board"), wxDefaultPosition, wxSize(-1, -1), 0);
    m_btnWrite->Enable(false);
    m_btnWrite->SetToolTip(_("Load current fields value to the connected card"));

    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    // Only the width has a minimum; -1 leaves the height to the contents. On Windows at 150 %
    // scaling the 480 becomes 720 pixels.
    pageSizer->SetMinSize(FromDIP(wxSize(480, -1)));

    auto* modelRow = new wxBoxSizer(wxHORIZONTAL);
    modelRow->Add(m_lblModel, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    // Proportion 1 gives the value the rest of the row. With no side named in the flags, the
    // border of 5 has no effect.
    modelRow->Add(m_txtModel, 1, 0, 5);
    pageSizer->Add(modelRow, 0, wxEXPAND | wxTOP, 5);

    auto* serialRow = new wxBoxSizer(wxHORIZONTAL);
    serialRow->Add(m_lblSerial, 0, wxTOP | wxRIGHT | wxLEFT, 5);
    serialRow->Add(m_txtSerial, 1, 0, 5);
    pageSizer->Add(serialRow, 0, wxEXPAND | wxBOTTOM, 5);

    // An item of size 0 by 0 whose bottom border alone takes up room: it adds a gap of 5 pixels
    // between two groups of fields.
    pageSizer->Add(0, 0, 0, wxEXPAND | wxBOTTOM, 5);
    pageSizer->Add(m_lblName, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    pageSizer->Add(m_editName, 0, wxEXPAND | wxALL, 5);
    pageSizer->Add(0, 0, 0, wxEXPAND | wxBOTTOM, 5);
    pageSizer->Add(m_lblAddress, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    // These four have no bottom border, so the lines sit 5 pixels apart; the fifth uses wxALL and
    // closes the group with a border below it.
    for (wxTextCtrl* line : {m_editAddress1, m_editAddress2, m_editAddress3, m_editAddress4})
        pageSizer->Add(line, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    pageSizer->Add(m_editAddress5, 0, wxEXPAND | wxALL, 5);
    pageSizer->Add(0, 0, 0, wxEXPAND | wxBOTTOM, 5);
    pageSizer->Add(m_lblInternet, 0, wxTOP | wxRIGHT | wxLEFT, 5);
    pageSizer->Add(m_editInternet1, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 5);
    pageSizer->Add(m_editInternet2, 0, wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    auto* leftColumn = new wxBoxSizer(wxVERTICAL);
    for (wxButton* button : {m_btnRead, m_btnRestore, m_btnSave})
        leftColumn->Add(button, 0, wxEXPAND | wxALL, 5);
    // The row is shared out 2 : 1 : 2 between the left column, an empty stretch and the right
    // column. At 500 pixels that is 200, 100 and 200, as long as each part gets at least its
    // minimum.
    buttonRow->Add(leftColumn, 2, wxEXPAND | wxALL, 10);
    buttonRow->Add(0, 0, 1, wxEXPAND, 5);
    auto* rightColumn = new wxBoxSizer(wxVERTICAL);
    // wxALIGN_RIGHT is meaningless beside wxEXPAND in a vertical sizer, and wx 3.2 asserts
    // on the combination; the button fills the column either way.
    rightColumn->Add(m_btnWrite, 1, wxEXPAND | wxALL, 5);
    buttonRow->Add(rightColumn, 2, wxEXPAND | wxALL, 10);
    // The one item of the page with a proportion above 0, so spare height goes to the buttons and
    // the fields keep theirs.
    pageSizer->Add(buttonRow, 1, wxEXPAND, 5);

    page->SetSizer(pageSizer);
    page->Layout();
    // Shrinks the panel to what its contents need, after SetSizer has made the panel the owner of
    // the sizer tree.
    pageSizer->Fit(page);
}

void frmMainClass::buildFirmwarePage()
{
    m_panelFirmware = new wxPanel(m_notebook, ID_PANEL_FIRMWARE, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL);
    wxPanel* page = m_panelFirmware;

    m_lblFileName = newLabel(page, _("File name:"));
    m_filePicker = new wxFilePickerCtrl(page, wxID_ANY, wxEmptyString, _("Select a file"),
                                        wxT("Firmware files (*.frw)|*.frw"), wxDefaultPosition,
                                        wxDefaultSize, kFirmwarePickerStyle);
    m_lblFirmware = newLabel(page, _("Firmware:"));
    // Made without newLabel because this text is wrapped. Wrap breaks just the text present at the
    // call, so OnFirmwareFileChanged calls it again after setting a description.
    m_txtFirmware = new wxStaticText(page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    m_txtFirmware->Wrap(FromDIP(400));
    m_txtFirmware->SetFont(boldFont(wxNORMAL_FONT->GetPointSize()));
    m_btnUpdate = new wxButton(page, wxID_ANY, _("Update Firmware"), wxDefaultPosition, wxDefaultSize, 0);
    // Enabled once a file has loaded; a file that cannot be opened or fails to load disables it
    // again.
    m_btnUpdate->Enable(false);
    // A minimum size replaces the button's own best size: never let it be smaller than the
    // label needs, whatever the language.
    wxSize updateSize = FromDIP(wxSize(150, 30));
    // IncTo raises width and height separately: a best size of 190 by 28 against 150 by 30 gives
    // 190 by 30.
    updateSize.IncTo(m_btnUpdate->GetBestSize());
    m_btnUpdate->SetMinSize(updateSize);

    auto* progressSizer = new wxStaticBoxSizer(
        new wxStaticBox(page, wxID_ANY, _("Status progress"), wxDefaultPosition, wxDefaultSize, 0),
        wxVERTICAL);
    // The range of 100 is a starting value; the update can change it through
    // FirmwarePage::setRange.
    m_gauge = new wxGauge(page, wxID_ANY, 100, wxDefaultPosition,
                          wxDefaultSize, wxGA_HORIZONTAL);
    m_gauge->SetValue(0);
    progressSizer->Add(m_gauge, 0, wxEXPAND | wxALL, 5);

    auto* logSizer = new wxStaticBoxSizer(
        new wxStaticBox(page, wxID_ANY, _("Log"), wxDefaultPosition, wxDefaultSize, 0), wxVERTICAL);
    m_listLog = new wxListBox(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0,
                              nullptr, wxLB_ALWAYS_SB);
    // The page is first laid out at its own size, before the notebook stretches the log to
    // the height of the other page; at the list's default height (three lines) GTK has to
    // squeeze the always-shown scroll bar below its own minimum and warns on every start.
    m_listLog->SetMinSize(FromDIP(wxSize(-1, 100)));
    logSizer->Add(m_listLog, 1, wxEXPAND | wxALL, 5);

    auto* fileBlock = new wxBoxSizer(wxVERTICAL);
    fileBlock->Add(m_lblFileName, 0, wxTOP | wxRIGHT | wxLEFT, 5);
    fileBlock->Add(m_filePicker, 0, wxEXPAND | wxALL, 5);

    auto* buttonBlock = new wxBoxSizer(wxVERTICAL);
    // A vertical sizer ignores vertical alignment (wx 3.2 asserts on wxALIGN_BOTTOM here);
    // the button sits at the bottom of its one-item column anyway.
    buttonBlock->Add(m_btnUpdate, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* firmwareColumn = new wxBoxSizer(wxVERTICAL);
    firmwareColumn->Add(m_lblFirmware, 0, wxALL, 5);
    firmwareColumn->Add(m_txtFirmware, 0, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 5);
    firmwareColumn->Add(buttonBlock, 0, wxEXPAND | wxALL, 10);
    auto* firmwareBlock = new wxBoxSizer(wxHORIZONTAL);
    firmwareBlock->Add(firmwareColumn, 1, wxEXPAND, 5);

    auto* mainColumn = new wxBoxSizer(wxVERTICAL);
    mainColumn->Add(fileBlock, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 10);
    mainColumn->Add(firmwareBlock, 0, wxEXPAND | wxRIGHT | wxLEFT, 10);
    mainColumn->Add(progressSizer, 0, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 10);
    // The log alone has proportion 1 in this column, so it takes the height the blocks above leave
    // over.
    mainColumn->Add(logSizer, 1, wxEXPAND | wxBOTTOM | wxRIGHT | wxLEFT, 10);

    auto* pageSizer = new wxBoxSizer(wxHORIZONTAL);
    pageSizer->Add(mainColumn, 1, wxEXPAND, 5);
    page->SetSizer(pageSizer);
    page->Layout();
    pageSizer->Fit(page);
}

// Runs after both pages are filled, because Fit sizes the frame from what the notebook and its
// pages ask for.
void frmMainClass::assembleFrame()
{
    auto* logoRow = new wxBoxSizer(wxVERTICAL);
    logoRow->Add(m_bmpLogo, 1, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, 5);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(logoRow, 0, wxEXPAND | wxTOP | wxRIGHT | wxLEFT, 10);
    // Extra space from enlarging the window goes to the notebook; the logo row above keeps its
    // height.
    content->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(content, 1, wxEXPAND, 5);
    SetSizer(frameSizer);
    Layout();
    frameSizer->Fit(this);
}

// Unbind removes a binding only when event type, handler, target object and id all match those
// given to Bind. A new control's event therefore belongs in this list, not in a separate Bind
// call.
void frmMainClass::bindHandlers(bool bind)
{
    // Generic parameters let one lambda take handlers for different event classes, such as
    // wxCommandEvent and wxNotebookEvent.
    auto link = [this, bind](wxEvtHandler* source, const auto& type, auto handler, int id) {
        if (bind)
            source->Bind(type, handler, this, id);
        else
            source->Unbind(type, handler, this, id);
    };

    link(this, wxEVT_CLOSE_WINDOW, &frmMainClass::OnFrameClose, wxID_ANY);
    // Menu events arrive at the frame, so here the id tells the items apart. The controls further
    // down are bound on themselves, where wxID_ANY is enough.
    link(this, wxEVT_COMMAND_MENU_SELECTED, &frmMainClass::OnLanguageMenu, ID_MENU_LANGUAGE);
    link(this, wxEVT_COMMAND_MENU_SELECTED, &frmMainClass::OnCommPortMenu, ID_MENU_COMMPORT);
    link(this, wxEVT_COMMAND_MENU_SELECTED, &frmMainClass::OnExitMenu, ID_MENU_EXIT);
    link(this, wxEVT_COMMAND_MENU_SELECTED, &frmMainClass::OnAboutMenu, ID_MENU_ABOUT);
    link(this, wxEVT_COMMAND_MENU_SELECTED, &frmMainClass::OnGuideMenu, ID_MENU_GUIDE);
    link(m_notebook, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGED, &frmMainClass::OnPageChanged, wxID_ANY);
    link(m_notebook, wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING, &frmMainClass::OnPageChanging, wxID_ANY);
    // SetValue and Clear raise this event just as typing does, so OnFieldText also runs when code
    // fills or empties a field; ChangeValue would not trigger it.
    for (wxTextCtrl* field : {m_editName, m_editAddress1, m_editAddress2, m_editAddress3, m_editAddress4,
                              m_editAddress5, m_editInternet1, m_editInternet2})
        link(field, wxEVT_COMMAND_TEXT_UPDATED, &frmMainClass::OnFieldText, wxID_ANY);
    link(m_btnRead, wxEVT_COMMAND_BUTTON_CLICKED, &frmMainClass::OnReadFromBoard, wxID_ANY);
    link(m_btnRestore, wxEVT_COMMAND_BUTTON_CLICKED, &frmMainClass::OnRestoreTemplate, wxID_ANY);
    link(m_btnSave, wxEVT_COMMAND_BUTTON_CLICKED, &frmMainClass::OnSaveTemplate, wxID_ANY);
    link(m_btnWrite, wxEVT_COMMAND_BUTTON_CLICKED, &frmMainClass::OnWriteToBoard, wxID_ANY);
    // The picker has a text box, so a path typed by hand raises this event as well as one chosen
    // in the dialog.
    link(m_filePicker, wxEVT_COMMAND_FILEPICKER_CHANGED, &frmMainClass::OnFirmwareFileChanged, wxID_ANY);
    link(m_btnUpdate, wxEVT_COMMAND_BUTTON_CLICKED, &frmMainClass::OnUpdateFirmware, wxID_ANY);
}
