#pragma once
// Layout of the main window: builds the controls, the sizers and the event bindings and
// nothing else. Every handler's default lets the event continue; frmMain overrides them.

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

// Fixed identifiers. Other code walks the eight workshop fields by id: address line i
// (1 to 5) is the window with id ID_EDIT_NAME + i.
enum
{
    ID_MENU_LANGUAGE = 1000,
    ID_MENU_COMMPORT = 1001,
    ID_MENU_EXIT = 1002,
    ID_MENU_ABOUT = 1003,
    ID_PANEL_WORKSHOP = 1004,
    ID_EDIT_NAME = 1005,
    ID_EDIT_ADDRESS1 = 1006,
    ID_EDIT_ADDRESS5 = 1010,
    ID_EDIT_INTERNET1 = 1011,
    ID_EDIT_INTERNET2 = 1012,
    ID_PANEL_FIRMWARE = 1013,
    ID_MENU_GUIDE = 1014,
};

class frmMainClass : public wxFrame
{
public:
    frmMainClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style);
    ~frmMainClass() override;

protected:
    wxMenuBar* m_menubar;
    wxMenu* m_menuSetup;
    wxMenu* m_menuHelp;
    wxStaticBitmap* m_bmpLogo;
    wxNotebook* m_notebook;
    wxPanel* m_panelWorkshop;
    wxStaticText* m_lblModel;
    wxStaticText* m_txtModel;
    wxStaticText* m_lblSerial;
    wxStaticText* m_txtSerial;
    wxStaticText* m_lblName;
    wxTextCtrl* m_editName;
    wxStaticText* m_lblAddress;
    wxTextCtrl* m_editAddress1;
    wxTextCtrl* m_editAddress2;
    wxTextCtrl* m_editAddress3;
    wxTextCtrl* m_editAddress4;
    wxTextCtrl* m_editAddress5;
    wxStaticText* m_lblInternet;
    wxTextCtrl* m_editInternet1;
    wxTextCtrl* m_editInternet2;
    wxButton* m_btnRead;
    wxButton* m_btnRestore;
    wxButton* m_btnSave;
    wxButton* m_btnWrite;
    wxPanel* m_panelFirmware;
    wxStaticText* m_lblFileName;
    wxFilePickerCtrl* m_filePicker;
    wxStaticText* m_lblFirmware;
    wxStaticText* m_txtFirmware;
    wxButton* m_btnUpdate;
    wxGauge* m_gauge;
    wxListBox* m_listLog;
    wxStatusBar* m_statusBar;

    virtual void OnFrameClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnLanguageMenu(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCommPortMenu(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExitMenu(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAboutMenu(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGuideMenu(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPageChanged(wxNotebookEvent& event) { event.Skip(); }
    virtual void OnPageChanging(wxNotebookEvent& event) { event.Skip(); }
    virtual void OnFieldText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReadFromBoard(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRestoreTemplate(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveTemplate(wxCommandEvent& event) { event.Skip(); }
    virtual void OnWriteToBoard(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFirmwareFileChanged(wxFileDirPickerEvent& event) { event.Skip(); }
    virtual void OnUpdateFirmware(wxCommandEvent& event) { event.Skip(); }

private:
    void buildMenus();
    void buildWorkshopPage();
    void buildFirmwarePage();
    void assembleFrame();
    // One list of the bindings serves both directions, so the destructor removes
    // exactly what the constructor made.
    void bindHandlers(bool bind);
    wxTextCtrl* addWorkshopField(wxWindowID id);
};
