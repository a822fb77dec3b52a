#pragma once
// A base controller over a catalog given as text, started on construction and stopped on
// destruction, that never connects: the benches feed it server messages themselves.

#include <cstring>

#include "terminal/protocol/controller/BaseController.h"

class CBenchController : public QvController::CBaseController {
public:
    explicit CBenchController(const char* catalog) : m_catalogText(catalog) {
        SetDataFolder("/tmp");
        Start();
    }
    ~CBenchController() override { Stop(); }
    bool Connect() override { return false; }

protected:
    void LoadCatalog() override {
        m_catalog.SetStrictNumbering(false);
        m_catalog.LoadFile(m_catalogText, std::strlen(m_catalogText));
    }

private:
    const char* m_catalogText;
};
