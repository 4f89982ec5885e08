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
    <name>AlarmChannel</name>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Температура T2</source>
        <translation>Temperature T2</translation>
    </message>
    <message>
        <source>Температура T1</source>
        <translation>Temperature T1</translation>
    </message>
</context>
<context>
    <name>AlarmLimitEdits</name>
    <message>
        <source>Т1 Тревога</source>
        <translation>T1 Alarm</translation>
    </message>
    <message>
        <source>Т2 Тревога</source>
        <translation>T2 Alarm</translation>
    </message>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Выше</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Ниже</source>
        <translation>Low</translation>
    </message>
</context>
<context>
    <name>AlarmSound</name>
    <message>
        <source>Нет звукового устройства: звук тревоги не слышен.</source>
        <translation>No sound device: the alarm cannot be heard.</translation>
    </message>
    <message>
        <source>Звуковое устройство не принимает звук: звук тревоги не слышен.</source>
        <translation>The sound device takes no sound: the alarm cannot be heard.</translation>
    </message>
</context>
<context>
    <name>AlarmTimers</name>
    <message>
        <source>За пределами допустимых значений!</source>
        <translation>Out of range!</translation>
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
    <name>CheckRow</name>
    <message>
        <source>Проверить</source>
        <translation>Test</translation>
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
    <name>DayChartWindow</name>
    <message>
        <source>%1 — Монитор инкубатора</source>
        <translation>%1 — Incubator monitor</translation>
    </message>
</context>
<context>
    <name>DesktopNotifications</name>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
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
    <name>IncubatorName</name>
    <message>
        <source>Инкубатор</source>
        <translation>Incubator</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>файл больше 1 МБ / larger than 1 MB</source>
        <translation>larger than 1 MB</translation>
    </message>
    <message>
        <source>ссылка ведёт в никуда / a link to nothing</source>
        <translation>a link to nothing</translation>
    </message>
    <message>
        <source>это папка, а не файл / a folder, not a file</source>
        <translation>a folder, not a file</translation>
    </message>
    <message>
        <source>это не обычный файл / not a regular file</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>не читается / cannot be read: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>Файл настроек не прочитан / settings file not read: %1: %2</source>
        <translation>Settings file not read: %1: %2</translation>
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
    <name>LimitText</name>
    <message>
        <source>Не в диапазоне (%1)  &quot;%2&quot;</source>
        <translation>Out of range (%1)  &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>LogFileCommands</name>
    <message>
        <source>Совпадение имен.</source>
        <translation>Same name</translation>
    </message>
    <message>
        <source>Такой файл есть.  Продолжить?</source>
        <translation>A file of this name exists. Replace it?</translation>
    </message>
    <message>
        <source>Открытие файла</source>
        <translation>Opening a file</translation>
    </message>
    <message>
        <source>Сохранить статистику?</source>
        <translation>Save the statistics?</translation>
    </message>
    <message>
        <source>В CSV записано записей: %1, пропущено строк: %2</source>
        <translation>Records written to the CSV: %1, lines left out: %2</translation>
    </message>
</context>
<context>
    <name>LogFileOpenProgress</name>
    <message>
        <source>Чтение файла...</source>
        <translation>Reading the file...</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Открыть..</source>
        <translation>Open...</translation>
    </message>
</context>
<context>
    <name>LogFileOpener</name>
    <message>
        <source>такого файла нет</source>
        <translation>there is no such file</translation>
    </message>
    <message>
        <source>нет права на чтение</source>
        <translation>no permission to read it</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>Не удалось открыть файл %1: %2</source>
        <translation>Cannot open the file %1: %2</translation>
    </message>
    <message>
        <source>это не обычный файл, а устройство или канал</source>
        <translation>it is not a plain file but a device or a pipe</translation>
    </message>
    <message>
        <source>Файл слишком велик: %1 МБ, свободной памяти %2 МБ</source>
        <translation>The file is too large: %1 MB, with %2 MB of memory free</translation>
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
    <message>
        <source>Ошибка в данных!</source>
        <translation>Data error!</translation>
    </message>
    <message>
        <source>Не совпадает контрольная сумма.</source>
        <translation>The checksum does not match.</translation>
    </message>
    <message>
        <source>Статистика не сохраняется: %1</source>
        <translation>The statistics are not being saved: %1</translation>
    </message>
    <message>
        <source>Статистика снова сохраняется, записано с опозданием строк: %1</source>
        <translation>The statistics are being saved again; lines written late: %1</translation>
    </message>
    <message>
        <source>Несохранённый журнал записан в файл %1</source>
        <translation>The unsaved log was written to the file %1</translation>
    </message>
    <message>
        <source>Восстановлено после сбоя: %1 записей</source>
        <translation>Records recovered after a crash: %1</translation>
    </message>
    <message>
        <source>Не восстановлено строк журнала, не похожих на записи: %1</source>
        <translation>Journal lines not recovered, as they look like no record: %1</translation>
    </message>
    <message>
        <source>; они отложены в файл %1</source>
        <translation>; they are set aside in the file %1</translation>
    </message>
    <message>
        <source>Оборванная последняя запись журнала отброшена</source>
        <translation>The journal&apos;s cut-off last record was dropped</translation>
    </message>
    <message>
        <source>Строка %1</source>
        <translation>Line %1</translation>
    </message>
    <message>
        <source>Завершение работы</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Сохранить статистику?</source>
        <translation>Save the statistics?</translation>
    </message>
</context>
<context>
    <name>MonitorSession</name>
    <message>
        <source>Cannot read %1: no such file</source>
        <translation>Cannot read %1: no such file</translation>
    </message>
    <message>
        <source>[%1] %2=%3 is outside %4..%5</source>
        <translation>[%1] %2=%3 is outside %4..%5</translation>
    </message>
</context>
<context>
    <name>MqttConnection</name>
    <message>
        <source>имя пользователя не принято: %1</source>
        <translation>user name not accepted: %1</translation>
    </message>
    <message>
        <source>последняя воля не принята: %1</source>
        <translation>last will not accepted: %1</translation>
    </message>
    <message>
        <source>нет файла сертификата CA %1</source>
        <translation>no CA certificate file %1</translation>
    </message>
    <message>
        <source>файл сертификата CA не читается: %1</source>
        <translation>the CA certificate file cannot be read: %1</translation>
    </message>
    <message>
        <source>подписка на команды не отправлена: %1</source>
        <translation>the subscription to the commands was not sent: %1</translation>
    </message>
    <message>
        <source>брокер не дал подписаться на тему %1: команды не приходят</source>
        <translation>the broker refused the subscription to the topic %1: no commands come</translation>
    </message>
    <message>
        <source>брокер прислал сообщение на тему, на которую никто не подписывался: %1</source>
        <translation>the broker sent a message on a topic nobody subscribed to: %1</translation>
    </message>
    <message>
        <source>сообщение на тему %1 не отправлено: %2</source>
        <translation>the message on the topic %1 was not sent: %2</translation>
    </message>
    <message>
        <source>брокер шлёт больше, чем у него просили: %1 КБ за секунду</source>
        <translation>the broker sends more than it was asked for: %1 KB a second</translation>
    </message>
</context>
<context>
    <name>MqttPayloads</name>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Тревога T1</source>
        <translation>T1 alarm</translation>
    </message>
    <message>
        <source>Тревога T2</source>
        <translation>T2 alarm</translation>
    </message>
    <message>
        <source>Тревога влажности</source>
        <translation>Humidity alarm</translation>
    </message>
    <message>
        <source>Нет данных</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>Связь с инкубатором</source>
        <translation>Link to the incubator</translation>
    </message>
    <message>
        <source>Последний пакет</source>
        <translation>Last packet</translation>
    </message>
    <message>
        <source>Ошибки контрольной суммы</source>
        <translation>Checksum errors</translation>
    </message>
    <message>
        <source>Сброс тревоги</source>
        <translation>Reset alarm</translation>
    </message>
    <message>
        <source>Монитор инкубатора</source>
        <translation>Incubator monitor</translation>
    </message>
</context>
<context>
    <name>MqttPublisher</name>
    <message>
        <source>Тема</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Префикс обнаружения</source>
        <translation>Discovery prefix</translation>
    </message>
    <message>
        <source>Нет связи с брокером: нет ответа</source>
        <translation>No connection to the broker: no answer</translation>
    </message>
    <message>
        <source>Не указан адрес брокера.</source>
        <translation>No broker address is given.</translation>
    </message>
    <message>
        <source>Соединение с брокером установлено.</source>
        <translation>Connected to the broker.</translation>
    </message>
    <message>
        <source>Нет связи с брокером: %1</source>
        <translation>No connection to the broker: %1</translation>
    </message>
    <message>
        <source>MQTT: нет связи с брокером: %1</source>
        <translation>MQTT: no connection to the broker: %1</translation>
    </message>
</context>
<context>
    <name>MqttReasons</name>
    <message>
        <source>брокер продолжает проверку подлинности</source>
        <translation>the broker goes on with the authentication</translation>
    </message>
    <message>
        <source>у сообщения нет подписчиков</source>
        <translation>the message has no subscribers</translation>
    </message>
    <message>
        <source>подписка уже есть</source>
        <translation>already subscribed</translation>
    </message>
    <message>
        <source>соединение ещё устанавливается</source>
        <translation>still connecting</translation>
    </message>
    <message>
        <source>не хватает памяти</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>брокер нарушил протокол MQTT</source>
        <translation>the broker broke the MQTT protocol</translation>
    </message>
    <message>
        <source>неверные параметры сообщения</source>
        <translation>wrong message parameters</translation>
    </message>
    <message>
        <source>соединение разорвано</source>
        <translation>connection lost</translation>
    </message>
    <message>
        <source>брокер отказал в соединении</source>
        <translation>the broker refused the connection</translation>
    </message>
    <message>
        <source>не найдено</source>
        <translation>not found</translation>
    </message>
    <message>
        <source>ошибка TLS</source>
        <translation>TLS failure</translation>
    </message>
    <message>
        <source>сообщение слишком длинное</source>
        <translation>message too long</translation>
    </message>
    <message>
        <source>не поддерживается</source>
        <translation>not supported</translation>
    </message>
    <message>
        <source>брокер не принял имя пользователя или пароль</source>
        <translation>the broker did not accept the user name or password</translation>
    </message>
    <message>
        <source>брокер не разрешил это действие</source>
        <translation>the broker did not allow this</translation>
    </message>
    <message>
        <source>неизвестная ошибка</source>
        <translation>unknown failure</translation>
    </message>
    <message>
        <source>системная ошибка</source>
        <translation>system failure</translation>
    </message>
    <message>
        <source>адрес брокера не найден</source>
        <translation>broker address not found</translation>
    </message>
    <message>
        <source>ошибка прокси-сервера</source>
        <translation>proxy server failure</translation>
    </message>
    <message>
        <source>модуль брокера отложил решение</source>
        <translation>a broker plugin put off the decision</translation>
    </message>
    <message>
        <source>текст не в UTF-8</source>
        <translation>text not in UTF-8</translation>
    </message>
    <message>
        <source>брокер не отвечает</source>
        <translation>the broker does not answer</translation>
    </message>
    <message>
        <source>брокер прислал испорченный пакет</source>
        <translation>the broker sent a damaged packet</translation>
    </message>
    <message>
        <source>брокер прислал пакет с повторённым свойством</source>
        <translation>the broker sent a packet with a repeated property</translation>
    </message>
    <message>
        <source>ошибка TLS при установке соединения</source>
        <translation>TLS failure while connecting</translation>
    </message>
    <message>
        <source>брокер не поддерживает этот уровень QoS</source>
        <translation>the broker does not support this QoS level</translation>
    </message>
    <message>
        <source>пакет больше, чем принимает брокер</source>
        <translation>packet larger than the broker takes</translation>
    </message>
    <message>
        <source>сертификат брокера отозван или не проверен</source>
        <translation>the broker&apos;s certificate is revoked or could not be checked</translation>
    </message>
    <message>
        <source>брокер не ответил вовремя</source>
        <translation>the broker did not answer in time</translation>
    </message>
    <message>
        <source>брокер не хранит сообщения</source>
        <translation>the broker does not retain messages</translation>
    </message>
    <message>
        <source>неверный псевдоним темы</source>
        <translation>wrong topic alias</translation>
    </message>
    <message>
        <source>соединение закрыто администратором брокера</source>
        <translation>connection closed by the broker&apos;s administrator</translation>
    </message>
    <message>
        <source>уже существует</source>
        <translation>already exists</translation>
    </message>
    <message>
        <source>брокер не принимает соединения</source>
        <translation>the broker does not accept connections</translation>
    </message>
    <message>
        <source>брокер разорвал соединение</source>
        <translation>the broker broke off the connection</translation>
    </message>
    <message>
        <source>соединение прервано</source>
        <translation>connection aborted</translation>
    </message>
    <message>
        <source>брокер недоступен</source>
        <translation>broker unreachable</translation>
    </message>
    <message>
        <source>сеть недоступна</source>
        <translation>network unreachable</translation>
    </message>
    <message>
        <source>сеть разорвала соединение</source>
        <translation>the network broke off the connection</translation>
    </message>
    <message>
        <source>адрес недоступен</source>
        <translation>address not available</translation>
    </message>
    <message>
        <source>система не дала соединиться</source>
        <translation>the system did not allow the connection</translation>
    </message>
    <message>
        <source>слишком много открытых файлов</source>
        <translation>too many open files</translation>
    </message>
    <message>
        <source>ошибка протокола</source>
        <translation>protocol failure</translation>
    </message>
    <message>
        <source>ошибка TLS: сертификат брокера не прошёл проверку</source>
        <translation>TLS failure: the broker&apos;s certificate failed the check</translation>
    </message>
    <message>
        <source>ошибка TLS: %1</source>
        <translation>TLS failure: %1</translation>
    </message>
    <message>
        <source>ошибка MQTT %1</source>
        <translation>MQTT failure %1</translation>
    </message>
    <message>
        <source>брокер не поддерживает MQTT 3.1.1</source>
        <translation>the broker does not support MQTT 3.1.1</translation>
    </message>
    <message>
        <source>брокер не принял идентификатор клиента</source>
        <translation>the broker did not accept the client id</translation>
    </message>
    <message>
        <source>неверное имя пользователя или пароль</source>
        <translation>wrong user name or password</translation>
    </message>
    <message>
        <source>нет доступа: брокер не принял имя пользователя или пароль</source>
        <translation>not authorised: the broker did not accept the user name or password</translation>
    </message>
    <message>
        <source>брокер отказал в соединении, код %1</source>
        <translation>the broker refused the connection, code %1</translation>
    </message>
    <message>
        <source>системная ошибка %1</source>
        <translation>system failure %1</translation>
    </message>
</context>
<context>
    <name>MqttSettingsBox</name>
    <message>
        <source>Брокер:</source>
        <translation>Broker:</translation>
    </message>
    <message>
        <source>пусто: не публиковать</source>
        <translation>empty: do not publish</translation>
    </message>
    <message>
        <source>Порт:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>Пользователь:</source>
        <translation>User:</translation>
    </message>
    <message>
        <source>Пароль:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Сертификат CA:</source>
        <translation>CA certificate:</translation>
    </message>
    <message>
        <source>пусто: сертификаты системы</source>
        <translation>empty: the system&apos;s certificates</translation>
    </message>
    <message>
        <source>Тема:</source>
        <translation>Topic:</translation>
    </message>
    <message>
        <source>Обнаружение в Home Assistant</source>
        <translation>Home Assistant discovery</translation>
    </message>
    <message>
        <source>Префикс обнаружения:</source>
        <translation>Discovery prefix:</translation>
    </message>
    <message>
        <source>Команды из Home Assistant: «Сброс тревоги»</source>
        <translation>Commands from Home Assistant: “Reset alarm”</translation>
    </message>
    <message>
        <source>Тревогу сможет сбросить любой, кто может публиковать на брокере: разрешите это в брокере только Home Assistant.</source>
        <translation>Anyone who may publish on the broker will be able to reset the alarm: allow it to Home Assistant alone in the broker.</translation>
    </message>
    <message>
        <source>Соединяюсь…</source>
        <translation>Connecting…</translation>
    </message>
</context>
<context>
    <name>MqttTopic</name>
    <message>
        <source>%1 «%2» не годится: %3</source>
        <translation>%1 “%2” cannot be used: %3</translation>
    </message>
    <message>
        <source>%1 не указана</source>
        <translation>%1 is not set</translation>
    </message>
    <message>
        <source>знаки «+» и «#» бывают только в подписке</source>
        <translation>“+” and “#” belong in subscriptions only</translation>
    </message>
    <message>
        <source>в ней нулевой символ</source>
        <translation>it holds a NUL character</translation>
    </message>
    <message>
        <source>темы на «$» принадлежат брокеру</source>
        <translation>topics that begin with “$” are the broker’s own</translation>
    </message>
    <message>
        <source>она длиннее %1 байт</source>
        <translation>it is longer than %1 bytes</translation>
    </message>
</context>
<context>
    <name>NoDataWatchdog</name>
    <message>
        <source>Нет данных от инкубатора.</source>
        <translation>No data from the incubator.</translation>
    </message>
    <message>
        <source>Не открыт ком порт &quot;%1&quot;.</source>
        <translation>Serial port &quot;%1&quot; is not open.</translation>
    </message>
</context>
<context>
    <name>NotifyChannel</name>
    <message>
        <source>Не отправлено из-за переполнения очереди: %1.</source>
        <translation>Messages not sent because the queue was full: %1.</translation>
    </message>
</context>
<context>
    <name>NotifyMessage</name>
    <message>
        <source>Температура T1</source>
        <translation>Temperature T1</translation>
    </message>
    <message>
        <source>Температура T1 за пределами допустимых значений!</source>
        <translation>Temperature T1 is out of range!</translation>
    </message>
    <message>
        <source>Температура T2</source>
        <translation>Temperature T2</translation>
    </message>
    <message>
        <source>Температура T2 за пределами допустимых значений!</source>
        <translation>Temperature T2 is out of range!</translation>
    </message>
    <message>
        <source>Влажность</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Влажность за пределами допустимых значений!</source>
        <translation>Humidity is out of range!</translation>
    </message>
    <message>
        <source>Нет данных</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>Нет данных от инкубатора.</source>
        <translation>No data from the incubator.</translation>
    </message>
    <message>
        <source>Ком порт потерян</source>
        <translation>Serial port lost</translation>
    </message>
    <message>
        <source>Потеряна связь с ком портом &quot;%1&quot;.</source>
        <translation>Lost the connection to serial port &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Данные снова поступают</source>
        <translation>Data back</translation>
    </message>
    <message>
        <source>Данные от инкубатора снова поступают.</source>
        <translation>Data from the incubator are coming in again.</translation>
    </message>
    <message>
        <source>Ком порт снова открыт</source>
        <translation>Serial port back</translation>
    </message>
    <message>
        <source>Ком порт &quot;%1&quot; снова открыт.</source>
        <translation>Serial port &quot;%1&quot; is open again.</translation>
    </message>
    <message>
        <source>Строки восстановлены</source>
        <translation>Lines recovered</translation>
    </message>
    <message>
        <source>Восстановлено строк из журнала: %1.</source>
        <translation>Lines recovered from the journal: %1.</translation>
    </message>
    <message>
        <source>Статистика не сохраняется</source>
        <translation>Statistics not saved</translation>
    </message>
    <message>
        <source>Статистика не сохраняется: %1</source>
        <translation>Statistics are not being saved: %1</translation>
    </message>
    <message>
        <source>Статистика снова сохраняется</source>
        <translation>Statistics saved again</translation>
    </message>
    <message>
        <source>Статистика снова сохраняется, записано с опозданием строк: %1.</source>
        <translation>Statistics are being saved again; lines saved late: %1.</translation>
    </message>
    <message>
        <source>Приём остановлен</source>
        <translation>Receiving stopped</translation>
    </message>
    <message>
        <source>Приём остановлен пользователем</source>
        <translation>Receiving stopped by the user</translation>
    </message>
    <message>
        <source>Приём возобновлён</source>
        <translation>Receiving resumed</translation>
    </message>
    <message>
        <source>Показаний ещё не было.</source>
        <translation>No readings yet.</translation>
    </message>
    <message>
        <source>вне таблицы</source>
        <translation>outside the table</translation>
    </message>
    <message>
        <source>Показания: T1 %1, T2 %2, T3 %3, влажность %4.</source>
        <translation>Readings: T1 %1, T2 %2, T3 %3, humidity %4.</translation>
    </message>
    <message>
        <source>Продолжается с %1.</source>
        <translation>Going on since %1.</translation>
    </message>
</context>
<context>
    <name>NotifyRequest</name>
    <message>
        <source>нет ответа от сервера</source>
        <translation>no answer from the server</translation>
    </message>
    <message>
        <source>ответ сервера длиннее 64 КиБ</source>
        <translation>the server&apos;s answer is longer than 64 KiB</translation>
    </message>
    <message>
        <source>сервер ответил %1 %2, перенаправление на %3 не выполняется</source>
        <translation>the server answered %1 %2; its redirect to %3 is not followed</translation>
    </message>
    <message>
        <source>сервер ответил %1 %2</source>
        <translation>the server answered %1 %2</translation>
    </message>
</context>
<context>
    <name>NotifySettingsBox</name>
    <message>
        <source>Уведомления на телефон</source>
        <translation>Phone notifications</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Telegram, токен бота:</source>
        <translation>Telegram, bot token:</translation>
    </message>
    <message>
        <source>Telegram, чат:</source>
        <translation>Telegram, chat:</translation>
    </message>
    <message>
        <source>ntfy, адрес темы:</source>
        <translation>ntfy, topic URL:</translation>
    </message>
    <message>
        <source>не повторять</source>
        <translation>no repeat</translation>
    </message>
    <message>
        <source>Повтор, мин:</source>
        <translation>Repeat, min:</translation>
    </message>
    <message>
        <source>Отправляю…</source>
        <translation>Sending…</translation>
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
    <name>OverviewChart</name>
    <message>
        <source>Температура, °C: T1 — красный, T2 — синий; полоса — от мин. до макс. за столбец, линия — средняя, красным — за пределами</source>
        <translation>Temperature, °C: T1 red, T2 blue; band: min. to max. of the column, line: mean, red: beyond the limits</translation>
    </message>
    <message>
        <source>Влажность, %: полоса — от мин. до макс. за столбец, линия — средняя, красным — за пределами</source>
        <translation>Humidity, %: band: min. to max. of the column, line: mean, red: beyond the limits</translation>
    </message>
    <message>
        <source>Двойной щелчок открывает файл этого дня</source>
        <translation>Double-click opens this day&apos;s file</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>%1 … %2 °C, среднее %3</source>
        <translation>%1 … %2 °C, mean %3</translation>
    </message>
    <message>
        <source>Влажность: %1</source>
        <translation>Humidity: %1</translation>
    </message>
    <message>
        <source>%1 … %2 %, среднее %3 %</source>
        <translation>%1 … %2 %, mean %3 %</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Нагрев: %1 % времени</source>
        <translation>Heating: %1 % of the time</translation>
    </message>
    <message>
        <source>Нет данных</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>Нагрев, % времени за час</source>
        <translation>Heating, % of each hour</translation>
    </message>
</context>
<context>
    <name>OverviewWindow</name>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 сут %2 ч</source>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <source>Обзор инкубации</source>
        <translation>Incubation overview</translation>
    </message>
    <message>
        <source>Показать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Период с</source>
        <translation>Period from</translation>
    </message>
    <message>
        <source>по</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Пропуски (без записей 2 мин и более):</source>
        <translation>Gaps (no samples for 2 min or more):</translation>
    </message>
    <message>
        <source>Чтение файлов…</source>
        <translation>Reading the files…</translation>
    </message>
    <message>
        <source>Записей: %1, пропусков: %2</source>
        <translation>Samples: %1, gaps: %2</translation>
    </message>
    <message>
        <source>, прочих строк: %1</source>
        <translation>, other lines: %1</translation>
    </message>
    <message numerus="yes">
        <source>, нет файла за %n дн.</source>
        <translation>
            <numerusform>, no file for %n day</numerusform>
            <numerusform>, no file for %n days</numerusform>
        </translation>
    </message>
    <message>
        <source>, не читаются файлы: %1</source>
        <translation>, unreadable files: %1</translation>
    </message>
    <message>
        <source>Нет файла %1</source>
        <translation>No file %1</translation>
    </message>
    <message>
        <source>Не читается %1</source>
        <translation>Cannot read %1</translation>
    </message>
</context>
<context>
    <name>PhoneNotifier</name>
    <message>
        <source>%1: Проверка</source>
        <translation>%1: Test</translation>
    </message>
    <message>
        <source>%1: проверка уведомлений. Тревоги инкубатора придут сюда.</source>
        <translation>%1: a test of the notifications. The incubator&apos;s alarms will come here.</translation>
    </message>
    <message>
        <source>Уведомление не отправлено: %1: %2</source>
        <translation>Notification not sent: %1: %2</translation>
    </message>
    <message>
        <source>%1: отправлено</source>
        <translation>%1: sent</translation>
    </message>
    <message>
        <source>%1: не отправлено: %2</source>
        <translation>%1: not sent: %2</translation>
    </message>
    <message>
        <source>Не заполнены ни Telegram, ни ntfy.</source>
        <translation>Neither Telegram nor ntfy is filled in.</translation>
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
    <name>PortControls</name>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Внимание!</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>Не могу открыть порт: %1</source>
        <translation>Cannot open the port: %1</translation>
    </message>
    <message>
        <source>Потеряна связь с портом: %1</source>
        <translation>Lost the connection to the port: %1</translation>
    </message>
    <message>
        <source>Монитор инкубатора</source>
        <translation>Incubator monitor</translation>
    </message>
    <message>
        <source>Связь с портом восстановлена: %1</source>
        <translation>The connection to the port is back: %1</translation>
    </message>
</context>
<context>
    <name>ProfileLock</name>
    <message>
        <source>Монитор уже запущен с этими настройками: %1</source>
        <translation>The monitor is already running with these settings: %1</translation>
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
    <name>SampleLogView</name>
    <message>
        <source>Вырезать</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Вставить</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Выделить все</source>
        <translation>Select all</translation>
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
    <message>
        <source>Через сколько секунд выводить данные на график и статистику.</source>
        <translation>Every how many seconds the data go to the chart and the statistics.</translation>
    </message>
    <message>
        <source>Работает по принципу: сколько раз пропустить принятые данные</source>
        <translation>It works as: how many received readings to skip</translation>
    </message>
    <message>
        <source>при построении графика.</source>
        <translation>when drawing the chart.</translation>
    </message>
    <message>
        <source>Настойки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Автозапуск программы</source>
        <translation>Start the program at logon</translation>
    </message>
    <message>
        <source>Скрывать в трей при запуске</source>
        <translation>Hide to the tray at start</translation>
    </message>
    <message>
        <source>Сворачивать в трей</source>
        <translation>Minimize to the tray</translation>
    </message>
    <message>
        <source>Открывать порт при запуске</source>
        <translation>Open the port at start</translation>
    </message>
    <message>
        <source>Сигнализировать при отсутствии данных от инкубатора</source>
        <translation>Warn when the incubator sends no data</translation>
    </message>
    <message>
        <source>Подавать звуковой сигнал</source>
        <translation>With a sound</translation>
    </message>
    <message>
        <source>Через сколько секунд выводить данные на график</source>
        <translation>Seconds between readings on the chart</translation>
    </message>
    <message>
        <source>Через сколько минут сохранять статистику</source>
        <translation>Minutes between saves of the statistics</translation>
    </message>
    <message>
        <source>0 - не сохранять</source>
        <translation>0 - do not save</translation>
    </message>
    <message>
        <source>Разрешить тревогу от</source>
        <translation>Allow the alarm from</translation>
    </message>
    <message>
        <source>Т1</source>
        <translation>T1</translation>
    </message>
    <message>
        <source>Т2</source>
        <translation>T2</translation>
    </message>
    <message>
        <source>Влажности</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Звук тревоги</source>
        <translation>Alarm sound</translation>
    </message>
    <message>
        <source>Повтор звука через</source>
        <translation>Repeat the sound every</translation>
    </message>
    <message>
        <source>сек.</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Да</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
