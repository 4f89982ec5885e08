#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

/// Places each widget at its design rectangle within a design area, and keeps it anchored to
/// the chosen edges when the area is resized: anchored to both opposite edges it stretches,
/// to one it keeps its distance to that edge. A widget stretched on neither axis gets its
/// design size as its fixed size.
class AnchorLayout : public QLayout {
    Q_OBJECT
public:
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Anchors, Anchor)

    AnchorLayout(const QSize& designSize, QWidget* parent = nullptr);
    ~AnchorLayout() override;

    void addWidget(QWidget* widget, const QRect& designRect, Anchors anchors);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect designRect;
        Anchors anchors;
    };

    QSize m_designSize;
    QList<Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AnchorLayout::Anchors)
