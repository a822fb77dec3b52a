#pragma once
// The user's choice of markets kept between runs in "markets.xml" of the configuration folder:
//   <MarketsView use="1"><market code="TQBR"/>...</MarketsView>
// (use 1: only the chosen markets are used; the markets are written only then). The application
// controller loads it at Init, after the market scanners, and saves it at Exit. The choice itself
// lives in the first server's model.

class CMarketsViewSettings {
public:
    // Hands the file's choice to the first server's model; a missing file, or one that does not
    // read, leaves the filter off with nothing chosen. A file that is there but does not read is
    // reported and left in place: Save then keeps off it, so the user can mend it.
    void Load();
    // Writes the first server's choice; a failure is reported ("Error while saving using markets").
    void Save();

    // Whether the file Load met could not be read.
    bool IsFileDamaged() const { return m_damaged; }

private:
    bool m_damaged = false;
};
