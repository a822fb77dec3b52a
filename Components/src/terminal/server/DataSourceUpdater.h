#pragma once
// How the planned-portfolio calculators store their result rows through a server controller: a row
// they changed and a row they made, each also fed to the database export.

#include "terminal/tables/Table.h"

class CServerController;

class IDataSourceUpdater {
public:
    virtual ~IDataSourceUpdater() = default;
    // The two numbers are the calculator's and are not used here.
    virtual bool Update(QvDb2::CTable& table, const QvDb2::CRow& row, int, int) = 0;
    virtual bool Insert(QvDb2::CTable& table, const QvDb2::CRow& row, int, int) = 0;
};

// The controller's updater. A changed row whose key the controller keeps among its local rows of the
// table also changes that copy; a new row is registered under its client and code, becomes a local
// row and is stored as new.
class DataSourceUpdater : public IDataSourceUpdater {
public:
    explicit DataSourceUpdater(CServerController& controller) : m_controller(controller) {}

    bool Update(QvDb2::CTable& table, const QvDb2::CRow& row, int, int) override;
    bool Insert(QvDb2::CTable& table, const QvDb2::CRow& row, int, int) override;

private:
    CServerController& m_controller;
};
