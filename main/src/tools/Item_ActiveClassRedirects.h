#pragma once

#include <QTreeWidgetItem>

// A row of the class-redirects list: checked when the redirect is in DefaultEngine.ini,
// unchecked when it is in the project's stash of switched-off redirects.
class Item_ActiveClassRedirects : public QTreeWidgetItem
{
public:
    Item_ActiveClassRedirects(const QString& line, const QString& oldClassName, const QString& newClassName,
                              int checkState);

    bool isChecked() const;

    QString line; // the redirect line as found in its store
    QString oldClassName;
    QString newClassName;
    bool inIni; // the store the row's line is in; the check box is compared against it
    QString key = QStringLiteral("+ActiveClassRedirects"); // the ini key the line stands under
    int occurrence = 0; // which of the equal lines of its store this row is, from 0
};
