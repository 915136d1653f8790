// What the window remembers between runs (QSettings): the paths of every
// field, the table-offset choice, the display colour, the picture editor
// and the last pack's name and author.
#include <QSettings>

#include "main_form.h"

namespace {

// Entry i belongs to field i of PathFields(), for both restoring and saving. These names, like
// those below, are what earlier runs stored under: a renamed key no longer finds its old value.
constexpr const char* kPathKeys[] = {"paths/firmware", "paths/unpackDirectory", "paths/pictureDirectory",
                                     "paths/newFirmware", "paths/buildDirectory"};
constexpr const char* kAutomaticKey = "tableOffset/automatic";
constexpr const char* kOffsetKey = "tableOffset/value";
constexpr const char* kDisplayColorKey = "picture/displayColor";
constexpr const char* kEditorKey = "picture/editor";
constexpr const char* kPackNameKey = "pack/name";
constexpr const char* kPackAuthorKey = "pack/author";

}  // namespace

// A field added here needs a key at the same place in kPathKeys, or the loops below would read
// past its end; a changed order would put saved paths into the wrong fields.
std::vector<TfsComboEdit*> TMainForm::PathFields() const {
    return {unpackPage->fsComboEdit1, unpackPage->fsComboEdit2, picturePage->fsComboEdit3, buildPage->fsComboEdit4,
            buildPage->fsComboEdit5};
}

void TMainForm::RestoreSettings() {
    const QSettings settings;
    const std::vector<TfsComboEdit*> fields = PathFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A key not stored yet, as on a first run, leaves the field's starting text alone.
        if (settings.contains(kPathKeys[i])) fields[i]->setText(settings.value(kPathKeys[i]).toString());
    }
    // True checks fsRadioButton2, the button whose state SaveSettings() stores.
    if (settings.contains(kAutomaticKey)) {
        (settings.value(kAutomaticKey).toBool() ? unpackPage->fsRadioButton2 : unpackPage->fsRadioButton1)
            ->setChecked(true);
    }
    if (settings.contains(kOffsetKey)) unpackPage->fsEdit1->setText(settings.value(kOffsetKey).toString());
    bool valid = false;
    // `valid` is false for a missing or non-numeric value, so the 0 returned then is not taken for
    // a stored colour 0.
    const unsigned color = settings.value(kDisplayColorKey).toUInt(&valid);
    // Colours up to 24 bits are accepted: 16777215 passes, 16777216 is ignored and the present
    // colour stays.
    if (valid && color <= 0xFFFFFF) {
        // The colour every opening of a work directory starts from.
        ui::PicturePage& page = *picturePage;
        page.InitialDisplayColor = static_cast<pictures::Color>(color);
        page.DisplayColor = page.InitialDisplayColor;
        page.Image4->FillSwatch(page.DisplayColor);
    }
    // Unlike the paths, these three are assigned without asking whether the key exists: a missing
    // one gives an empty string.
    picturePage->EditorProgram = settings.value(kEditorKey).toString().toStdString();
    picturePage->PackName = settings.value(kPackNameKey).toString().toStdString();
    picturePage->PackAuthor = settings.value(kPackAuthorKey).toString().toStdString();
    // Comes last, when the radio buttons and the offset text already hold their restored values.
    unpackPage->UpdateControls();
}

void TMainForm::SaveSettings() const {
    QSettings settings;
    const std::vector<TfsComboEdit*> fields = PathFields();
    for (std::size_t i = 0; i < fields.size(); ++i) settings.setValue(kPathKeys[i], fields[i]->text());
    settings.setValue(kAutomaticKey, unpackPage->fsRadioButton2->isChecked());
    settings.setValue(kOffsetKey, unpackPage->fsEdit1->text());
    // The colour in use now is stored, not InitialDisplayColor, which takes this value at the next
    // start. It is written as unsigned to match toUInt() above.
    settings.setValue(kDisplayColorKey, static_cast<unsigned>(picturePage->DisplayColor));
    settings.setValue(kEditorKey, QString::fromStdString(picturePage->EditorProgram));
    settings.setValue(kPackNameKey, QString::fromStdString(picturePage->PackName));
    settings.setValue(kPackAuthorKey, QString::fromStdString(picturePage->PackAuthor));
}
