<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutBox</name>
    <message>
        <source>В программе использованны следующие компоненты</source>
        <translation>The program uses these components</translation>
    </message>
    <message>
        <source>2D графики</source>
        <translation>2D graphics</translation>
    </message>
    <message>
        <source>Домашняя страничка</source>
        <translation>Home page</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Монитор инкубатора, лицензия MIT</source>
        <translation>Incubator monitor, MIT licence</translation>
    </message>
    <message>
        <source>Файл настроек: %1
Файлы статистики: %2/log</source>
        <translation>Settings file: %1
Statistics files: %2/log</translation>
    </message>
</context>
<context>
    <name>AnalysisWindow</name>
    <message>
        <source>Данные</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Анализ</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Копировать все</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
</context>
<context>
    <name>ChartPanel</name>
    <message>
        <source>Фон</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Сетка</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Тчк</source>
        <translation>Pts</translation>
    </message>
    <message>
        <source>Точки на графиках</source>
        <translation>Points on the curves</translation>
    </message>
    <message>
        <source>Смещение графика нагрева</source>
        <translation>Offset of the heating curve</translation>
    </message>
    <message>
        <source>Выбрать цвет</source>
        <translation>Choose a colour</translation>
    </message>
</context>
<context>
    <name>ComSetupDialog</name>
    <message>
        <source>Нет</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Нечёт</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Чёт</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Маркер</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Пробел</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Аппаратное (RTS/CTS)</source>
        <translation>Hardware (RTS/CTS)</translation>
    </message>
    <message>
        <source>Программное (XON/XOFF)</source>
        <translation>Software (XON/XOFF)</translation>
    </message>
    <message>
        <source>Настройка порта</source>
        <translation>Port setup</translation>
    </message>
    <message>
        <source>Другая</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Биты данных</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Стоповые биты</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Чётность</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Управление потоком</source>
        <translation>Flow control</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>строка %1, всего %2</source>
        <translation>line %1 of %2</translation>
    </message>
    <message>
        <source>Стр. %1</source>
        <translation>Line %1</translation>
    </message>
</context>
<context>
    <name>InterfaceLanguage</name>
    <message>
        <source>Русский</source>
        <translation>English</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Монитор инкубатора</source>
        <translation>Incubator monitor</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Открыть..</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Сохранить как..</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Экспорт в CSV..</source>
        <translation>Export to CSV...</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Сброс тревоги</source>
        <translation>Reset alarm</translation>
    </message>
    <message>
        <source>Копировать в буфер обмена Т1</source>
        <translation>Copy T1 to the clipboard</translation>
    </message>
    <message>
        <source>Копировать в буфер обмена Т2</source>
        <translation>Copy T2 to the clipboard</translation>
    </message>
    <message>
        <source>Копировать в буфер обмена Т3</source>
        <translation>Copy T3 to the clipboard</translation>
    </message>
    <message>
        <source>Копировать в буфер обмена HM</source>
        <translation>Copy HM to the clipboard</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Правка</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>Обзор инкубации</source>
        <translation>Incubation overview</translation>
    </message>
    <message>
        <source>Анализ</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Ком порт</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
</context>
<context>
    <name>Outputs</name>
    <message>
        <source>Звуковая сигнализация</source>
        <translation>Sound alarm</translation>
    </message>
    <message>
        <source>Включение вывода НАГРЕВ</source>
        <translation>Heating</translation>
    </message>
    <message>
        <source>Разность между Т1 и Т2</source>
        <translation>Difference between T1 and T2</translation>
    </message>
    <message>
        <source>Увлажнение включено</source>
        <translation>Humidifier</translation>
    </message>
    <message>
        <source>Движение</source>
        <translation>Tray movement</translation>
    </message>
    <message>
        <source>Реверс</source>
        <translation>Tray reverse</translation>
    </message>
    <message>
        <source>Включение вывода аварийного охлаждения</source>
        <translation>Emergency cooling</translation>
    </message>
    <message>
        <source>Включение вывода аварийного реле</source>
        <translation>Emergency relay</translation>
    </message>
</context>
<context>
    <name>PortAccess</name>
    <message>
        <source>нет доступа: %1 открывают члены группы %2. Выполните «sudo adduser $USER %2», затем выйдите из системы и войдите снова.</source>
        <translation>no access: only members of the group %2 may open %1. Run “sudo adduser $USER %2”, then log out and log in again.</translation>
    </message>
</context>
<context>
    <name>ReadingPanels</name>
    <message>
        <source>Температура T1</source>
        <translation>Temperature T1</translation>
    </message>
    <message>
        <source>Температура T2</source>
        <translation>Temperature T2</translation>
    </message>
    <message>
        <source>Температура T3 (влажный термометр) и влажность, %</source>
        <translation>Temperature T3 (wet bulb) and humidity, %</translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>Включение</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Перевороты лотков</source>
        <translation>Tray turning</translation>
    </message>
    <message>
        <source>- Движение лотков -</source>
        <translation>- Tray movement -</translation>
    </message>
    <message>
        <source>Реверс  </source>
        <translation>Reverse </translation>
    </message>
    <message>
        <source>Движение</source>
        <translation>Movement</translation>
    </message>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>- Влажность -</source>
        <translation>- Humidity -</translation>
    </message>
    <message>
        <source>Увлажнение включено</source>
        <translation>Humidifier on</translation>
    </message>
    <message>
        <source>Разность T1 T2</source>
        <translation>T1 T2 difference</translation>
    </message>
    <message>
        <source>- Разность между Т1 и Т2 -</source>
        <translation>- Difference between T1 and T2 -</translation>
    </message>
    <message>
        <source>Включение нагрева</source>
        <translation>Heating on</translation>
    </message>
    <message>
        <source>- Включение вывода НАГРЕВ (2) -</source>
        <translation>- HEATING output (2) on -</translation>
    </message>
    <message>
        <source>Звуковой сигнал</source>
        <translation>Sound alarm</translation>
    </message>
    <message>
        <source>- Звуковая сигнализация -</source>
        <translation>- Sound alarm -</translation>
    </message>
    <message>
        <source>Аварийное охлаждение</source>
        <translation>Emergency cooling</translation>
    </message>
    <message>
        <source>- Включение вывода аварийного охлаждения -</source>
        <translation>- Emergency cooling output on -</translation>
    </message>
    <message>
        <source>Аварийное реле</source>
        <translation>Emergency relay</translation>
    </message>
    <message>
        <source>- Включение вывода аварийного реле -</source>
        <translation>- Emergency relay output on -</translation>
    </message>
    <message>
        <source>_Выключение</source>
        <translation>_Off</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Язык интерфейса</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Действует со следующего запуска программы.</source>
        <translation>Takes effect the next time the program starts.</translation>
    </message>
</context>
</TS>
