/*
 * Shows the PSR and GPR register banks as a strip of two editors, each a decimal number field and
 * a hex value field, and writes into the PlayerRegisters held by reference in regs_. Each bank's
 * Fields remember the selected register number. Typing in a number field selects at once through
 * acceptRegisterNumber, and leaving it reformats the text with registerNumberText. Leaving a value
 * field stores the parsed value into regs_ and shows it again. eventFilter drives focus in, focus
 * out and Return for all four fields, and refresh re-reads both banks from the field texts and
 * regs_.
 */
#include "ui/register_panel.h"
#include "ui/qt_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/text.h"

namespace navelo::ui {

RegisterPanel::RegisterPanel(PlayerRegisters& registers, QWidget* parent) : QWidget(parent), regs_(registers) {
    setObjectName("pRegisters");
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    // Each field is wide enough for `width` zeros plus 14 pixels, and routes its events to this
    // panel's eventFilter.
    auto make = [&](const char* name, const char* hint, int width) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setToolTip(hint);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(width, '0')) + 14);
        // Without this filter, leaving a field would neither reformat the number nor store the
        // value.
        e->installEventFilter(this);
        return e;
    };
    psr_.number = make("iePSRnum", "PSR number", 4);
    psr_.value = make("hePSRval", "PSR value", 8);
    gpr_.number = make("ieGPRnum", "GPR number", 4);
    gpr_.value = make("heGPRval", "GPR value", 8);
    psr_.number->setMaxLength(4);
    gpr_.number->setMaxLength(4);
    for (QLineEdit* v : {psr_.value, gpr_.value}) {
        v->setMaxLength(8);
        // The pattern accepts 0 to 8 hex digits, so an empty value is also allowed; the validator
        // is parented to its field and goes with it.
        v->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,8}"), v));
    }
    h->addWidget(new QLabel("PSR"));
    h->addWidget(psr_.number);
    h->addWidget(psr_.value);
    h->addWidget(new QLabel("GPR"));
    h->addWidget(gpr_.number);
    h->addWidget(gpr_.value);
    // textEdited fires only on user typing, not on setText, so the setText calls below do not
    // re-enter numberChanged.
    connect(psr_.number, &QLineEdit::textEdited, this, [this] { numberChanged(RegisterBank::Psr); });
    connect(gpr_.number, &QLineEdit::textEdited, this, [this] { numberChanged(RegisterBank::Gpr); });
    refresh();
}

void RegisterPanel::numberChanged(RegisterBank bank) {
    Fields& f = fields(bank);
    // The value field follows the register while the number is still being typed, before the field
    // is left.
    const std::int64_t typed = readDecimalLenient(f.number->text().toStdString());
    f.selected = acceptRegisterNumber(bank, typed);
    // A number outside the bank turns the field back to 0.
    if (typed != static_cast<std::int64_t>(f.selected)) f.number->setText("0");
    showValue(bank);
}

void RegisterPanel::numberLeft(RegisterBank bank) {
    Fields& f = fields(bank);
    // The number is parsed by the bank's rules and then written back in registerNumberText form,
    // which is shown while the field is unfocused.
    f.selected = registerNumberFromText(bank, f.number->text().toStdString());
    f.number->setText(q(registerNumberText(bank, f.selected)));
    showValue(bank);
}

void RegisterPanel::valueLeft(RegisterBank bank) {
    Fields& f = fields(bank);
    // The value is shown again after the store, so the field displays registerValueText of what
    // regs_ now holds rather than the raw typed text.
    regs_.at(bank, f.selected) = registerValueFromText(f.value->text().toStdString());
    showValue(bank);
}

void RegisterPanel::showValue(RegisterBank bank) {
    Fields& f = fields(bank);
    f.value->setText(q(registerValueText(regs_.at(bank, f.selected))));
}

// Both banks are re-read through numberLeft, so each number field's current text is parsed again
// before its value is shown.
void RegisterPanel::refresh() {
    numberLeft(RegisterBank::Psr);
    numberLeft(RegisterBank::Gpr);
}

void RegisterPanel::selectRegister(RegisterBank bank, std::int64_t number) {
    Fields& f = fields(bank);
    // Selection from code takes the same acceptance rule as typing, but does not force the field
    // to 0.
    f.selected = acceptRegisterNumber(bank, number);
    f.number->setText(q(registerNumberText(bank, f.selected)));
    showValue(bank);
}

std::uint32_t RegisterPanel::selected(RegisterBank bank) const { return bank == RegisterBank::Psr ? psr_.selected : gpr_.selected; }

bool RegisterPanel::eventFilter(QObject* watched, QEvent* event) {
    for (RegisterBank bank : {RegisterBank::Psr, RegisterBank::Gpr}) {
        Fields& f = fields(bank);
        if (watched == f.number) {
            if (event->type() == QEvent::FocusIn) {
                // While focused the plain number is shown.
                f.number->setText(QString::number(f.selected));
            } else if (event->type() == QEvent::FocusOut) {
                numberLeft(bank);
            } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
                f.value->setFocus();
                // Consuming Return keeps the line edit from handling it too; the focus move then
                // triggers the FocusOut commit of the field being left.
                return true;
            }
        } else if (watched == f.value) {
            if (event->type() == QEvent::FocusOut) {
                valueLeft(bank);
            } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
                f.number->setFocus();
                return true;
            }
        }
    }
    // FocusIn and FocusOut are handled above but still fall through here, so the line edit also
    // gets them.
    return QWidget::eventFilter(watched, event);
}

}  // namespace navelo::ui
