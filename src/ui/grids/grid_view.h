#pragma once

#include <QTableView>

namespace tidora::ui {

class TGridHelper;
class TPagedGridModel;

// A read-only grid of rows with its grid helper and cell drawing: whole rows are selected, the
// keyboard moves through it and Tab leaves it.
class TGridView : public QTableView {
public:
    TGridView(const QString& name, const QString& accessibleName, QWidget* parent = nullptr);

    // The model's columns get their items in the helper before this is called.
    void setPagedModel(TPagedGridModel* model);
    TGridHelper& helper() const { return *helper_; }

private:
    // After a refresh the grid may show its last row: it asks for more at once.
    void fetchIfAtEnd();

    TGridHelper* helper_ = nullptr;
    TPagedGridModel* paged_ = nullptr;
};

}  // namespace tidora::ui
