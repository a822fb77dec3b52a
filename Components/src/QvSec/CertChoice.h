#pragma once
// What the certificate selection dialogs show and choose, apart from their windows: the rows of the
// own certificate's four pages and of the server certificate's list, which row is selected, and the
// store choice and identifier a choice gives back.

#include <string>
#include <vector>

#include "platform/crypto/Stores.h"

struct CertRow {
    std::string subject;  // the columns: "Кому выдан", "Кем выдан", "Серийный номер"
    std::string issuer;
    std::string serial;
    std::string identifier;
    bool signedOnly = false;  // the messages of this choice are signed and not encrypted
};

enum class PageKind {
    Installed,  // the records kept in the registry of the location
    Stores,     // the certificates of the location's stores that have a private key
};

// The sheet's pages in order: user installed, machine installed, user stores, machine stores.
inline constexpr int kPageCount = 4;
const char* PageTitle(int page);
platform::crypto::Location PageLocation(int page);
PageKind PageKindOf(int page);
// "@" with the user's location starts on page 2, "@" with the machine's on 3; others on 0 or 1.
int StartPage(const char* storeChoice);

class CPageCertStore {
public:
    // The identifier is taken in upper case.
    CPageCertStore(int page, std::string storeChoice, const std::string& identifier);

    // Once, when the page is first shown; the selection follows the sheet's choice.
    void Fill();
    bool Filled() const { return m_filled; }
    const std::vector<CertRow>& Rows() const { return m_rows; }
    int Selected() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }
    int Page() const { return m_page; }

    // "User" or "System", after "@" on a stores page, and the selected row's identifier; false when
    // no row is selected.
    bool Apply(std::string& storeChoice, std::string& identifier) const;

private:
    int m_page;
    std::string m_storeChoice;
    std::string m_identifier;
    std::vector<CertRow> m_rows;
    int m_selected = -1;
    bool m_filled = false;
};

class CServerCertChoice {
public:
    CServerCertChoice(std::string storeChoice, std::string ownIdentifier, std::string peerIdentifier);

    // Every certificate of the location's stores (the location by the store choice's first character
    // only), sorted by the first column; the row whose serial part, "," and issuer part equals the
    // given identifier is selected.
    void Fill();
    const std::vector<CertRow>& Rows() const { return m_rows; }
    int Selected() const { return m_selected; }
    void Select(int row) { m_selected = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }
    // The selected row's serial, "," and issuer, each cut to 259 characters; empty when none.
    std::string Chosen() const;
    // Under the store choice (and the own certificate's record when it names one) messages are
    // signed and not encrypted.
    bool SignedOnly() const { return m_signedOnly; }
    platform::crypto::Location Location() const;

private:
    std::string m_storeChoice;
    std::string m_own;
    std::string m_peer;
    std::vector<CertRow> m_rows;
    int m_selected = -1;
    bool m_signedOnly = false;
};

// Copies the text into a buffer of `size` bytes, cut to fit with its terminator.
void CopyCut(char* buffer, std::size_t size, const std::string& text);
