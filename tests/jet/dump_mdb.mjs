// Dumps an Access file as JSON through the mdb-reader package, for the writer's tests.
// Usage: node dump_mdb.mjs <path of mdb-reader's index.js> <file> [password] [table...]
// Binary values become hexadecimal text, dates ISO text; everything else as mdb-reader gives it.
// A table name starting with "#" is only scanned: its first column's values are counted.
import { readFileSync } from "fs";
import { pathToFileURL } from "url";

const [readerPath, file, password, ...tables] = process.argv.slice(2);
const { default: MDBReader } = await import(pathToFileURL(readerPath).href);
const reader = new MDBReader(readFileSync(file), password ? { password } : undefined);

function plain(value) {
  if (value === null || value === undefined) return null;
  if (Buffer.isBuffer(value)) return value.toString("hex");
  if (value instanceof Date) return value.toISOString();
  return value;
}

const out = {
  tables: reader.getTableNames(),
  systemTables: reader.getTableNames({ normalTables: false, systemTables: true }),
  password: reader.getPassword ? reader.getPassword() : null,
  data: {},
};
for (const name of tables) {
  if (name.startsWith("#")) {
    const table = reader.getTable(name.slice(1));
    const first = table.getColumnNames()[0];
    out.data[name] = { rowCount: table.rowCount, scanned: table.getData({ columns: [first] }).length };
    continue;
  }
  const table = reader.getTable(name);
  const columns = table.getColumns();
  out.data[name] = {
    rowCount: table.rowCount,
    columns: columns.map((c) => ({ name: c.name, type: c.type, size: c.size, nullable: c.nullable })),
    rows: table.getData().map((row) => columns.map((c) => plain(row[c.name]))),
  };
}
process.stdout.write(JSON.stringify(out));
